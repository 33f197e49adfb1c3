#pragma once

#include <QString>

#include <string>

// The number code works on byte strings; the controls hold QStrings. Both directions use UTF-8,
// so a text that is no number comes back in its message exactly as typed.
inline std::string Bytes(const QString& text) {
    return text.toStdString();
}
inline QString Text(const std::string& bytes) {
    return QString::fromStdString(bytes);
}
