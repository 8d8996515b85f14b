#pragma once

#include <string>

#include <QFile>
#include <QString>

#include "common/PathKinds.h"
#include "common/Paths.h"

// Text crosses between the Qt windows and the standard-library logic as UTF-8.
namespace snapwell {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline QString Q(const char* text) { return QString::fromUtf8(text); }
inline std::string S(const QString& text) { return text.toStdString(); }

// Host paths are file names: they cross in the file-name encoding.
inline QString Q(const HostPath& path) { return QFile::decodeName(QByteArray::fromStdString(path.str())); }
inline HostPath HostPathOf(const QString& fileName) { return HostPath(QFile::encodeName(fileName).toStdString()); }

// Program-path join for window code ("C:\Pics" + "a.jpg" -> "C:\Pics\a.jpg").
inline QString JoinPath(const QString& folder, const QString& name)
{
    return Q(JoinPath(S(folder), S(name)));
}

}  // namespace snapwell
