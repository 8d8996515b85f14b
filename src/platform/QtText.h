#pragma once

#include <string>

#include <QString>

// Text crosses between the Qt windows and the standard-library logic as UTF-8.
namespace snapwell {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline QString Q(const char* text) { return QString::fromUtf8(text); }
inline std::string S(const QString& text) { return text.toStdString(); }

}  // namespace snapwell
