#include "app/fatal_error.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>
#include <typeinfo>
#include <unistd.h>

#include "calc/faults.h"
#include "controls/boxes/message_boxes.h"
#include "texts/user_texts.h"

namespace {

std::string FileName(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The executable's own file, not argv[0], which may be relative or a link of another name.
std::string ExecutableName() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    return FileName(std::string(path, static_cast<size_t>(n)));
}

std::string Demangled(const char* mangled) {
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return name;
}

void ShowFatalBox(const std::string& className, const void* address, const std::string& message) {
    const ModuleLocation location = ModuleOf(address);
    const std::string text = FatalErrorText(className, location.module, location.offset, message);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", kFatalErrorCaption, text.c_str());
        return;
    }
    MessageBox(QString::fromStdString(text), QString::fromUtf8(kFatalErrorCaption),
               QMessageBox::Critical);
}

} // namespace

ModuleLocation ModuleOf(const void* address) {
    if (!address)
        return {ExecutableName(), 0};
    Dl_info info{};
    link_map* map = nullptr;
    if (!dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
        return {ExecutableName(), reinterpret_cast<uintptr_t>(address)};
    const uintptr_t offset =
        reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase);
    // The loader keeps an empty name for the executable itself.
    if (!map->l_name || map->l_name[0] == '\0')
        return {ExecutableName(), offset};
    return {FileName(map->l_name), offset};
}

std::string FailureClassName(const std::exception& failure) {
    if (const auto* own = dynamic_cast<const Exception*>(&failure))
        return own->ClassName();
    return Demangled(typeid(failure).name());
}

void ShowCurrentFatalError() {
    const std::exception_ptr failure = std::current_exception();
    if (!failure)
        return;
    // Class and address are taken out first, so that the box is shown outside the catch blocks.
    // A failure of no std class has neither a message nor an address: its type name stands alone.
    std::string className;
    const void* address = nullptr;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        className = FailureClassName(e);
        if (const auto* own = dynamic_cast<const Exception*>(&e))
            address = own->Address();
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        className = type ? Demangled(type->name()) : std::string();
    }
    ShowFatalBox(className, address, FailureMessage(failure).value_or(std::string()));
}
