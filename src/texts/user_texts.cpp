/*
 * Composes failure messages and box texts as plain strings, without showing them. The two box
 * texts follow different full-stop rules.
 */
#include "texts/user_texts.h"

#include <cinttypes>
#include <cstdio>

std::string InvalidFloatingPointValue(const std::string& text) {
    return "'" + text + "' ist kein gültiger Gleitkommawert";
}

std::optional<std::string> FailureMessage(const std::exception_ptr& failure) {
    if (!failure)
        return std::nullopt;
    try {
        // Rethrowing lets the catch clauses sort the failure by its type.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return std::string(e.what());
    } catch (...) {
        return std::nullopt;
    }
}

std::string ErrorBoxText(const std::string& message) {
    // Every byte from 0x80 up compares greater than '.'.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

std::string FatalErrorText(const std::string& className, const std::string& moduleName,
                           uintptr_t offset, const std::string& message) {
    // Two hex digits per byte plus the terminator: 17 characters for an 8-byte offset. An offset
    // of 0x1A2B prints as 00001A2B.
    char hex[2 * sizeof(uintptr_t) + 1];
    std::snprintf(hex, sizeof hex, "%08" PRIXPTR, offset);
    std::string text =
        "Exception " + className + " in Modul " + moduleName + " bei " + hex + ".\n" + message;
    // Unlike in ErrorBoxText, a message ending in '!' also gets a full stop here.
    if (!message.empty() && message.back() != '.')
        text += ".";
    return text;
}
