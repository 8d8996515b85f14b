#pragma once

#include <cstdio>
#include <cstdlib>
#include <utime.h>

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

// What the sample-medium tools (make-sample-floppy, make-sample-card)
// share: their start and the files they write, each dated as a camera
// would have left it.
namespace snapwell::tools {

// The pictures are drawn without a display.
inline void DrawOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The folder named on the command line, with `below` under it, made when
// missing. 0 when it is there, else the tool's exit status (said on stderr).
inline int OutputFolder(int argc, char** argv, const char* tool, const QString& below, QString& dir)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", tool);
        return 2;
    }
    dir = QString::fromLocal8Bit(argv[1]) + below;
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dir));
        return 1;
    }
    return 0;
}

// Writes `bytes` to `path`, dated `when`. A file of an earlier run is
// replaced, a read-only one too.
inline bool WriteDated(const QString& path, const QByteArray& bytes, const QDateTime& when)
{
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    f.close();
    struct utimbuf t {};
    t.actime = t.modtime = when.toSecsSinceEpoch();
    ::utime(QFile::encodeName(path).constData(), &t);
    return true;
}

inline QByteArray JpegBytes(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

}  // namespace snapwell::tools
