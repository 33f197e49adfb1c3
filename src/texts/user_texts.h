#pragma once
// Every text of the program's own that the user meets (what it shows when something fails, the
// captions the control layer gives its controls), in one table, and the rules that turn a failure
// into the text of its box or its line on standard error. All texts are UTF-8.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

// Failure messages: what the failure classes and the program's own checks say.

// EInvalidOp: an invalid operation of the floating-point unit.
inline constexpr char kInvalidFloatingPointOperation[] = "Ungültige Gleitkommaoperation";
// EZeroDivide: a division by zero.
inline constexpr char kFloatingPointDivisionByZero[] = "Gleitkommadivision durch Null";
// EOverflow: a result beyond the range of its format.
inline constexpr char kFloatingPointOverflow[] = "Gleitkommaüberlauf";
// EUnderflow: a result below the range of its format (masked, so never shown).
inline constexpr char kFloatingPointUnderflow[] = "Gleitkommaunterlauf";
// EConvertError: "'<text>' ist kein gültiger Gleitkommawert", the whole text exactly as given.
std::string InvalidFloatingPointValue(const std::string& text);
// A failure that is no std::exception, and so carries no message of its own.
inline constexpr char kUnknownFailure[] = "Unbekannter Fehler";
// TForm::ShowModal on a form that is already visible.
inline constexpr char kVisibleFormNotModal[] =
    "Ein sichtbares Fenster kann nicht modal angezeigt werden";
// A form factory of the start-up that made no form.
inline constexpr char kFormNotCreated[] = "Ein Formular wurde nicht erzeugt";

// Box texts.

// Caption of the fatal error box.
inline constexpr char kFatalErrorCaption[] = "Anwendungsfehler";
// Caption, message and button of the invalid-value dialog.
inline constexpr char kInvalidValueCaption[] = "Fehler";
inline constexpr char kInvalidValue[] = "Ungültiger Wert!";
inline constexpr char kRetryButton[] = "&Wiederholen";

// Captions of the control layer.

// The caption of the close button (TBitBtn), its accelerator after the '&'.
inline constexpr char kCloseButtonCaption[] = "&Schließen";
// The accessible names of a spin edit's arrow buttons, which show no caption.
inline constexpr char kSpinUpName[] = "Aufwärts";
inline constexpr char kSpinDownName[] = "Abwärts";

// Lines on standard error, for what ends the program where no box can show. Each is one line:
// the title and every text from outside the program in it go through PrintableText.

// A start that reached no window system. platform, display and wayland are the settings
// QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY (nullptr when unset; empty counts as unset);
// reasons is what the window system and Qt reported, in their own words (empty when they said
// nothing). The line names the settings that chose what was tried and blames nothing that the
// reasons do not name:
//   <title>: Die Qt-Plattform "bogus" aus QT_QPA_PLATFORM lässt sich nicht starten: <reasons>.
//   <title>: Keine Anzeige gefunden (DISPLAY und WAYLAND_DISPLAY nicht gesetzt): <reasons>.
//   <title>: Die Anzeige lässt sich nicht öffnen (DISPLAY ":5", WAYLAND_DISPLAY nicht gesetzt):
//   <reasons>.
// Without reasons the line ends after the subject; a full stop that ends the reasons is not
// doubled.
std::string NoDisplayText(const std::string& title, const char* platform, const char* display,
                          const char* wayland, const std::string& reasons);

// The same for a platform list the user gave with the -platform argument, which Qt takes before
// QT_QPA_PLATFORM; platform is its value:
//   <title>: Die Qt-Plattform "linuxfb" aus dem Argument -platform lässt sich nicht starten:
//   <reasons>.
std::string PlatformArgumentText(const std::string& title, const std::string& platform,
                                 const std::string& reasons);

// A platform plugin that serves the program to the network (Qt's vnc plugin listens on every
// interface and asks for no password), refused before anything is opened; platform is the plugin's
// key as Qt names it, and the line points to the safe road:
//   <title>: Die Qt-Plattform "vnc" wird nicht gestartet, weil sie das Programm ohne Kennwort im
//   Netzwerk anbietet; ohne Anzeige zeigt sparbuch-headless es geschützt auf einem privaten
//   VNC-Desktop.
std::string NetworkPlatformText(const std::string& title, const std::string& platform);

// A generic plugin that takes input from the network (Qt's tuiotouch plugin takes touch events
// from anyone on a UDP port of every interface), refused before anything is opened; plugin is its
// key as Qt names it:
//   <title>: Das Qt-Plugin "tuiotouch" wird nicht geladen, weil es Eingaben ohne Kennwort aus
//   dem Netzwerk annimmt.
std::string NetworkInputPluginText(const std::string& title, const std::string& plugin);

// The program lost its display while running and ends: "<title>: Beendet, weil <cause>."
std::string DisplayLostText(const std::string& title, const char* cause);
// The causes: the connection to the X server broke (the server ended or dropped the program) ...
inline constexpr char kConnectionBrokenCause[] = "die Verbindung zur Anzeige abgebrochen ist";
// ... or another program destroyed the main window.
inline constexpr char kMainWindowDestroyedCause[] =
    "das Hauptfenster von einem anderen Programm zerstört wurde";

// The rules.

// The message of a failure: what() of a std::exception (an Exception's what() is its message);
// none for a failure of any other type and for a null pointer. Every box that shows a failure
// takes its message from here.
std::optional<std::string> FailureMessage(const std::exception_ptr& failure);

// The text of the error box for a trapped failure: the message with a full stop appended when it
// is not empty and its last byte, as an unsigned code, is greater than '.' (46). Letters, digits,
// ':' and '?' get one, and so does every non-ASCII character, since each byte of its UTF-8
// sequence is 0x80 or more; '.', ',', '-', '!', ')', '"', '\'' and ' ' get none.
std::string ErrorBoxText(const std::string& message);

// The text of the fatal error box: "Exception <class> in Modul <module> bei <offset>.\n<message>"
// with the offset as at least eight upper-case hex digits and a full stop appended when the
// message is not empty and does not already end in one.
std::string FatalErrorText(const std::string& className, const std::string& moduleName,
                           uintptr_t offset, const std::string& message);

// Text from outside the program made safe for one line on a terminal: every control character
// (C0 with tab and line breaks, DEL, and C1 in UTF-8) and every byte that is not part of a
// well-formed UTF-8 sequence becomes "?".
std::string PrintableText(const std::string& text);
