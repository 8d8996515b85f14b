#pragma once

#include <QString>

#include "common/Paths.h"
#include "platform/QtText.h"

namespace snapwell {

// The folder form the list controls give ("C:\Pics", "C:\").
inline QString NormaliseFolder(const QString& folder)
{
    return Q(NormaliseFolderText(S(folder)));
}

}  // namespace snapwell
