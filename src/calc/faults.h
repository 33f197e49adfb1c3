#pragma once
// The failure classes of the program.
//
// Every failure is an exception object of a class below Exception with a German message (UTF-8)
// from the program's text table (texts/user_texts.h); the classes take no message from their
// callers, so a class always says the same thing. Address() is the code address at which the
// failure was raised (the return address of the raising helper), which the fatal error box shows
// relative to the start of its module.

#include <exception>
#include <string>

// Base of all failures.
class Exception : public std::exception {
public:
    Exception(std::string message, const void* address);

    const std::string& Message() const { return message_; }
    // The class name as the fatal error box shows it ("EConvertError", ...).
    virtual const char* ClassName() const;
    const char* what() const noexcept override { return message_.c_str(); }
    const void* Address() const { return address_; }

private:
    std::string message_;
    const void* address_;
};

// Raised when a text is no number (ZahlAusText): "'%s' ist kein gültiger Gleitkommawert" with
// the whole text, exactly as passed in, for %s.
class EConvertError : public Exception {
public:
    EConvertError(const std::string& text, const void* address);
    const char* ClassName() const override;
};

// Base of the failures made from floating-point faults; never raised itself.
class EExternal : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const override;
};

// Base of the floating-point failures; never raised itself.
class EMathError : public EExternal {
public:
    using EExternal::EExternal;
    const char* ClassName() const override;
};

// Raised when an x87 step reports an invalid operation (IE, also a register-stack fault):
// 0/0, the logarithm of a negative number, rounding to an int64 outside its range, an
// infinity or NaN rounded to an integer. "Ungültige Gleitkommaoperation".
class EInvalidOp : public EMathError {
public:
    explicit EInvalidOp(const void* address = nullptr);
    const char* ClassName() const override;
};

// Raised when an x87 step reports a division by zero (ZE): a non-zero value divided by zero,
// the logarithm of zero. "Gleitkommadivision durch Null".
class EZeroDivide : public EMathError {
public:
    explicit EZeroDivide(const void* address = nullptr);
    const char* ClassName() const override;
};

// Raised when an x87 step reports an overflow (OE): a result beyond the extended range, or a
// store whose rounded magnitude exceeds the largest single. "Gleitkommaüberlauf".
class EOverflow : public EMathError {
public:
    explicit EOverflow(const void* address = nullptr);
    const char* ClassName() const override;
};

// Underflow is masked in this program, so no computation raises this class; it exists so that
// the class family is complete for callers that translate faults. "Gleitkommaunterlauf".
class EUnderflow : public EMathError {
public:
    explicit EUnderflow(const void* address = nullptr);
    const char* ClassName() const override;
};

// Throws EConvertError for text; the address recorded is this helper's return address.
[[noreturn]] void RaiseConvertError(const std::string& text);
