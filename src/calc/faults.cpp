/*
 * Supplies the failure classes with their messages and the names they report. The constructors
 * hand message and address up the chain to Exception, which stores both; ClassName is virtual, so
 * a handler holding a base reference still gets the name of the class thrown.
 */
#include "calc/faults.h"

#include <utility>

#include "texts/user_texts.h"

Exception::Exception(std::string message, const void* address)
    : message_(std::move(message)), address_(address) {}

const char* Exception::ClassName() const {
    return "Exception";
}

EConvertError::EConvertError(const std::string& text, const void* address)
    : Exception(InvalidFloatingPointValue(text), address) {}
const char* EConvertError::ClassName() const {
    return "EConvertError";
}

const char* EExternal::ClassName() const {
    return "EExternal";
}
const char* EMathError::ClassName() const {
    return "EMathError";
}

EInvalidOp::EInvalidOp(const void* address) : EMathError(kInvalidFloatingPointOperation, address) {}
const char* EInvalidOp::ClassName() const {
    return "EInvalidOp";
}

EZeroDivide::EZeroDivide(const void* address) : EMathError(kFloatingPointDivisionByZero, address) {}
const char* EZeroDivide::ClassName() const {
    return "EZeroDivide";
}

EOverflow::EOverflow(const void* address) : EMathError(kFloatingPointOverflow, address) {}
const char* EOverflow::ClassName() const {
    return "EOverflow";
}

EUnderflow::EUnderflow(const void* address) : EMathError(kFloatingPointUnderflow, address) {}
const char* EUnderflow::ClassName() const {
    return "EUnderflow";
}

// Kept out of line so that the address recorded lies in the function that called this helper;
// inlined, __builtin_return_address(0) would give that function's own return address.
__attribute__((noinline)) void RaiseConvertError(const std::string& text) {
    throw EConvertError(text, __builtin_return_address(0));
}
