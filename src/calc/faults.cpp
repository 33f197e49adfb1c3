#include "calc/faults.h"

#include <cinttypes>
#include <cstdio>
#include <utility>

namespace {

// The one place that holds the failure texts.
const char* const kUngueltigeOperation = "Ungültige Gleitkommaoperation";
const char* const kDivisionDurchNull = "Gleitkommadivision durch Null";
const char* const kUeberlauf = "Gleitkommaüberlauf";
const char* const kUnterlauf = "Gleitkommaunterlauf";

std::string KonvertierungsMeldung(const std::string& text) {
    return "'" + text + "' ist kein gültiger Gleitkommawert";
}

} // namespace

Exception::Exception(std::string message, const void* address)
    : message_(std::move(message)), address_(address) {}

const char* Exception::ClassName() const {
    return "Exception";
}

EConvertError::EConvertError(const std::string& text, const void* address)
    : Exception(KonvertierungsMeldung(text), address) {}
const char* EConvertError::ClassName() const {
    return "EConvertError";
}

const char* EExternal::ClassName() const {
    return "EExternal";
}
const char* EMathError::ClassName() const {
    return "EMathError";
}

EInvalidOp::EInvalidOp(const void* address) : EMathError(kUngueltigeOperation, address) {}
const char* EInvalidOp::ClassName() const {
    return "EInvalidOp";
}

EZeroDivide::EZeroDivide(const void* address) : EMathError(kDivisionDurchNull, address) {}
const char* EZeroDivide::ClassName() const {
    return "EZeroDivide";
}

EOverflow::EOverflow(const void* address) : EMathError(kUeberlauf, address) {}
const char* EOverflow::ClassName() const {
    return "EOverflow";
}

EUnderflow::EUnderflow(const void* address) : EMathError(kUnterlauf, address) {}
const char* EUnderflow::ClassName() const {
    return "EUnderflow";
}

__attribute__((noinline)) void KonvertierungsfehlerAusloesen(const std::string& text) {
    throw EConvertError(text, __builtin_return_address(0));
}

std::string FehlerboxText(const std::string& message) {
    // The comparison is on the unsigned byte, so every byte of a UTF-8 sequence (all above 127)
    // counts as "greater than the full stop", as a character above 127 did in the ANSI code page.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

std::string FatalerFehlerText(const std::string& className, const std::string& moduleName,
                              uintptr_t offset, const std::string& message) {
    char hex[2 * sizeof(uintptr_t) + 1];
    std::snprintf(hex, sizeof hex, "%08" PRIXPTR, offset);
    std::string text =
        "Exception " + className + " in Modul " + moduleName + " bei " + hex + ".\n" + message;
    if (!message.empty() && message.back() != '.')
        text += ".";
    return text;
}
