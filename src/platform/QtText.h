#pragma once

#include <string>

#include <QString>

#include "common/Paths.h"

// Text crosses between the Qt windows and the standard-library logic as UTF-8.
namespace snapwell {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline QString Q(const char* text) { return QString::fromUtf8(text); }
inline std::string S(const QString& text) { return text.toStdString(); }

// Program-path join for window code ("C:\Pics" + "a.jpg" -> "C:\Pics\a.jpg").
inline QString JoinPath(const QString& folder, const QString& name)
{
    return Q(JoinPath(S(folder), S(name)));
}

}  // namespace snapwell
