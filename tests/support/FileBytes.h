#pragma once

#include <QByteArray>
#include <QString>

namespace snapwell::test {

// The bytes of a host file; one that cannot be read gives "<missing>", so a
// file that never arrived does not compare equal to an empty one.
QByteArray ReadAll(const QString& path);

// Bytes that no line-end or encoding conversion leaves alone, the same for
// the same seed.
QByteArray RandomBytes(int size, unsigned seed);

}  // namespace snapwell::test
