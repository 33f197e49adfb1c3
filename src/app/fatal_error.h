#pragma once
// The fatal error box for a failure that escapes start-up, outside every trap of the event loop.
//
// Its text is FatalErrorText: the failure's class name, the file name of the module whose code
// raised it, that address relative to the start of the module, and the message. Caption
// "Anwendungsfehler", critical icon, one OK button, no owner window, application-modal (shown
// through the control layer's MessageBox). The caller ends the program afterwards (RunApplication
// returns 1).

#include <cstdint>
#include <exception>
#include <string>

// Where a code address lies: the file name (no directory) of the loaded module that contains it
// and the address relative to the module's load address. An address in the executable, a null
// address and an address in no module all name the executable (its real file name, as
// /proc/self/exe gives it); the offset is then address minus the executable's start for the
// first, 0 for a null address and the address itself for one in no module.
struct ModuleLocation {
    std::string module;
    uintptr_t offset = 0;
};
ModuleLocation ModuleOf(const void* address);

// The class name as the box shows it: ClassName() of an Exception, else the demangled type name
// ("std::runtime_error").
std::string FailureClassName(const std::exception& failure);

// Call inside a catch block: shows the box for the exception being handled. An Exception gives its
// class name, its message and the address at which it was raised; any other std::exception its
// demangled type name and what(), and no address; one that is no std::exception its demangled type
// name ("int") with no address and no message. Without an application object the text goes to
// standard error instead.
void ShowCurrentFatalError();
