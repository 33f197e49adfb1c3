#include "texts/user_texts.h"

// The lines on standard error, apart from the box texts: the number library links the table for
// its failure messages and never needs these.

namespace {

bool Unset(const char* value) {
    return !value || !*value;
}

// How a display setting shows in the line: its value in quotes, or that it is not set.
std::string Setting(const char* name, const char* value) {
    if (Unset(value))
        return std::string(name) + " nicht gesetzt";
    return std::string(name) + " \"" + PrintableText(value) + "\"";
}

// The length of the well-formed UTF-8 sequence at text[at], or 0.
std::size_t SequenceLength(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

} // namespace

std::string PrintableText(const std::string& text) {
    std::string printable;
    printable.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            printable += lead < 0x20 || lead == 0x7F ? '?' : static_cast<char>(lead);
            ++at;
            continue;
        }
        const std::size_t length = SequenceLength(text, at);
        // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
        if (length == 0 || (lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0)) {
            printable += '?';
            at += length == 0 ? 1 : length;
            continue;
        }
        printable.append(text, at, length);
        at += length;
    }
    return printable;
}

namespace {

// The reasons after the subject, and the one full stop at the end.
std::string WithReasons(std::string line, const std::string& reasons) {
    const std::string reported = PrintableText(reasons);
    if (!reported.empty())
        line += ": " + reported;
    if (line.back() != '.')
        line += '.';
    return line;
}

} // namespace

std::string NoDisplayText(const std::string& title, const char* platform, const char* display,
                          const char* wayland, const std::string& reasons) {
    std::string line = PrintableText(title) + ": ";
    if (!Unset(platform))
        line += "Die Qt-Plattform \"" + PrintableText(platform) +
                "\" aus QT_QPA_PLATFORM lässt sich nicht starten";
    else if (Unset(display) && Unset(wayland))
        line += "Keine Anzeige gefunden (DISPLAY und WAYLAND_DISPLAY nicht gesetzt)";
    else
        line += "Die Anzeige lässt sich nicht öffnen (" + Setting("DISPLAY", display) + ", " +
                Setting("WAYLAND_DISPLAY", wayland) + ")";
    return WithReasons(line, reasons);
}

std::string PlatformArgumentText(const std::string& title, const std::string& platform,
                                 const std::string& reasons) {
    return WithReasons(PrintableText(title) + ": Die Qt-Plattform \"" + PrintableText(platform) +
                           "\" aus dem Argument -platform lässt sich nicht starten",
                       reasons);
}

std::string NetworkPlatformText(const std::string& title, const std::string& platform) {
    return PrintableText(title) + ": Die Qt-Plattform \"" + PrintableText(platform) +
           "\" wird nicht gestartet, weil sie das Programm ohne Kennwort im Netzwerk anbietet; "
           "ohne Anzeige zeigt sparbuch-headless es geschützt auf einem privaten VNC-Desktop.";
}

std::string NetworkInputPluginText(const std::string& title, const std::string& plugin) {
    return PrintableText(title) + ": Das Qt-Plugin \"" + PrintableText(plugin) +
           "\" wird nicht geladen, weil es Eingaben ohne Kennwort aus dem Netzwerk annimmt.";
}

std::string DisplayLostText(const std::string& title, const char* cause) {
    return PrintableText(title) + ": Beendet, weil " + cause + ".";
}
