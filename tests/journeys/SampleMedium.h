#pragma once

#include <QProcess>
#include <QString>

// A copy of the sample camera medium drawn at build time, with its file
// times, read-only and hidden files as the tool left them.
inline bool CopySampleMedium(const QString& folder)
{
    QProcess cp;
    cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral(SNAPWELL_SAMPLE_MEDIUM "/."), folder});
    return cp.waitForFinished(60000) && cp.exitStatus() == QProcess::NormalExit && cp.exitCode() == 0;
}
