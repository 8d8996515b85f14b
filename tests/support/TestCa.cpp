/*
 * Builds a test certificate authority by running make_ca.sh into a temporary folder. It also sets
 * SNAPWELL_CA_FILE for a scope, then restores or unsets it.
 */
#include "support/TestCa.h"

#include <QFile>
#include <QProcess>

namespace snapwell::test {

TestCa::TestCa(const QString& altNames)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/bin/sh"),
            {QStringLiteral(SNAPWELL_SOURCE_DIR "/tools/servers/make_ca.sh"), m_dir.path(), altNames});
    // A timeout after 60 s, a crash or a nonzero exit all fail, and the merged output becomes the
    // error.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QString::fromLocal8Bit(p.readAll());
        if (m_error.isEmpty())
            m_error = QStringLiteral("make_ca.sh did not finish");
        return;
    }
    // A zero exit is not enough: all three files must exist.
    m_ok = QFile::exists(CaFile()) && QFile::exists(CertFile()) && QFile::exists(KeyFile());
    if (!m_ok)
        m_error = QStringLiteral("make_ca.sh wrote no certificate");
}

TrustCa::TrustCa(const QString& caFile)
    : m_old(qgetenv("SNAPWELL_CA_FILE")), m_had(qEnvironmentVariableIsSet("SNAPWELL_CA_FILE"))
{
    qputenv("SNAPWELL_CA_FILE", caFile.toLocal8Bit());
}

TrustCa::~TrustCa()
{
    // An earlier value, even an empty one, is put back; a variable that was unset before is unset
    // again.
    if (m_had)
        qputenv("SNAPWELL_CA_FILE", m_old);
    else
        qunsetenv("SNAPWELL_CA_FILE");
}

}  // namespace snapwell::test
