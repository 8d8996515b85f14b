/*
 * Test helpers that read a whole host file or make reproducible pseudo-random bytes.
 */
#include "support/FileBytes.h"

#include <random>

#include <QFile>

namespace snapwell::test {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray RandomBytes(int size, unsigned seed)
{
    std::mt19937 gen(seed);
    QByteArray b(size, '\0');
    // Each byte takes the low eight bits of one draw.
    for (char& c : b)
        c = static_cast<char>(gen() & 0xFF);
    return b;
}

}  // namespace snapwell::test
