#pragma once
// Every text the program shows the user when something fails, in one table, and the rules that
// turn a failure into the text of its box. All texts are UTF-8.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

// Failure messages: what the failure classes and the program's own checks say.

// EInvalidOp: an invalid operation of the floating-point unit.
inline constexpr char kUngueltigeGleitkommaoperation[] = "Ungültige Gleitkommaoperation";
// EZeroDivide: a division by zero.
inline constexpr char kGleitkommadivisionDurchNull[] = "Gleitkommadivision durch Null";
// EOverflow: a result beyond the range of its format.
inline constexpr char kGleitkommaueberlauf[] = "Gleitkommaüberlauf";
// EUnderflow: a result below the range of its format (masked, so never shown).
inline constexpr char kGleitkommaunterlauf[] = "Gleitkommaunterlauf";
// EConvertError: "'<text>' ist kein gültiger Gleitkommawert", the whole text exactly as given.
std::string KeinGleitkommawert(const std::string& text);
// A failure that is no std::exception, and so carries no message of its own.
inline constexpr char kUnbekannterFehler[] = "Unbekannter Fehler";
// TForm::ShowModal on a form that is already visible.
inline constexpr char kSichtbaresFensterNichtModal[] =
    "Ein sichtbares Fenster kann nicht modal angezeigt werden";
// A form factory of the start-up that made no form.
inline constexpr char kFormularNichtErzeugt[] = "Ein Formular wurde nicht erzeugt";

// Box texts.

// Caption of the fatal error box.
inline constexpr char kAnwendungsfehler[] = "Anwendungsfehler";
// Caption, message and button of the invalid-value dialog.
inline constexpr char kFehler[] = "Fehler";
inline constexpr char kUngueltigerWert[] = "Ungültiger Wert!";
inline constexpr char kWiederholen[] = "&Wiederholen";

// The rules.

// The message of a failure: what() of a std::exception (an Exception's what() is its message);
// none for a failure of any other type and for a null pointer. Every box that shows a failure
// takes its message from here.
std::optional<std::string> Fehlermeldung(const std::exception_ptr& failure);

// The text of the error box for a trapped failure: the message with a full stop appended when it
// is not empty and its last byte, as an unsigned code, is greater than '.' (46). Letters, digits,
// ':' and '?' get one, and so does every non-ASCII character, since each byte of its UTF-8
// sequence is 0x80 or more; '.', ',', '-', '!', ')', '"', '\'' and ' ' get none.
std::string FehlerboxText(const std::string& message);

// The text of the fatal error box: "Exception <class> in Modul <module> bei <offset>.\n<message>"
// with the offset as at least eight upper-case hex digits and a full stop appended when the
// message is not empty and does not already end in one.
std::string FatalerFehlerText(const std::string& className, const std::string& moduleName,
                              uintptr_t offset, const std::string& message);
