#include "app/fatal_error.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>
#include <typeinfo>
#include <unistd.h>

#include "app/error_box.h"
#include "calc/faults.h"

namespace {

const char kAnwendungsfehler[] = "Anwendungsfehler";

std::string Dateiname(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The executable's own file, not argv[0], which may be relative or a link of another name.
std::string Programmdatei() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    return Dateiname(std::string(path, static_cast<size_t>(n)));
}

std::string Entschluesselt(const char* mangled) {
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return name;
}

void FehlerboxZeigen(const std::string& className, const void* address,
                     const std::string& message) {
    const ModulOrt ort = ModulDerAdresse(address);
    const std::string text = FatalerFehlerText(className, ort.modul, ort.offset, message);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", kAnwendungsfehler, text.c_str());
        return;
    }
    MessageBox(QString::fromStdString(text), QString::fromUtf8(kAnwendungsfehler),
               QMessageBox::Critical);
}

} // namespace

ModulOrt ModulDerAdresse(const void* address) {
    if (!address)
        return {Programmdatei(), 0};
    Dl_info info{};
    link_map* map = nullptr;
    if (!dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
        return {Programmdatei(), reinterpret_cast<uintptr_t>(address)};
    const uintptr_t offset =
        reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase);
    // The loader keeps an empty name for the executable itself.
    if (!map->l_name || map->l_name[0] == '\0')
        return {Programmdatei(), offset};
    return {Dateiname(map->l_name), offset};
}

std::string FehlerKlasse(const std::exception& failure) {
    if (const auto* own = dynamic_cast<const Exception*>(&failure))
        return own->ClassName();
    return Entschluesselt(typeid(failure).name());
}

void ShowFatalError(const std::exception& failure) {
    if (const auto* own = dynamic_cast<const Exception*>(&failure))
        FehlerboxZeigen(own->ClassName(), own->Address(), own->Message());
    else
        FehlerboxZeigen(FehlerKlasse(failure), nullptr, failure.what());
}

void ShowCurrentFatalError() {
    const std::exception_ptr failure = std::current_exception();
    if (!failure)
        return;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        ShowFatalError(e);
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        FehlerboxZeigen(type ? Entschluesselt(type->name()) : std::string(), nullptr,
                        std::string());
    }
}
