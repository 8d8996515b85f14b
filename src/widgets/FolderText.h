#pragma once

#include <QString>

#include "common/Paths.h"

namespace snapwell {

// The folder form the list controls give ("C:\Pics", "C:\").
inline QString NormaliseFolder(const QString& folder)
{
    return QString::fromStdString(NormaliseFolderText(folder.toStdString()));
}

}  // namespace snapwell
