/*
 * Runs a real Dovecot submission service for mail tests, plus a helper that reads a mail through
 * an external Python parser. The constructor checks the install and root rights, hashes the
 * password with smtpctl and writes a users file. It then writes a configuration with a STARTTLS
 * and an implicit-TLS listener on two free local ports, both relaying to relayPort. Dovecot starts
 * in the foreground, and the constructor waits for both ports. Each step that cannot be done sets
 * m_unavailable and returns early; the destructor stops the process only if it was launched.
 */
#include "web/MailSubmission.h"

#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include "support/ServerLauncher.h"
#include "support/TestCa.h"

namespace snapwell::test {

namespace {

// crypt(3) SHA-512, as OpenSMTPD's smtpctl makes it from standard input.
QByteArray PasswordHash(const QString& password)
{
    QString error;
    QByteArray out;
    // The password goes in on standard input, ended by a newline; a failing helper gives an empty
    // hash.
    if (!RunHelper(QStringLiteral("/usr/sbin/smtpctl"), {QStringLiteral("encrypt")}, error, password.toUtf8() + "\n",
                   &out))
        return {};
    const QByteArray hash = out.trimmed();
    // Only a SHA-512 crypt hash, with the prefix $6$, is accepted. Anything else counts as no
    // hash, which the constructor treats as unavailable.
    return hash.startsWith("$6$") ? hash : QByteArray();
}

}  // namespace

DovecotSubmission::DovecotSubmission(int relayPort, const TestCa& ca, const QString& user, const QString& password)
{
    const QString program = QStringLiteral("/usr/sbin/dovecot");
    if (!QFile::exists(program) || !QFile::exists(QStringLiteral("/usr/lib/dovecot/submission"))) {
        m_unavailable = "Dovecot's submission service is not installed (Debian packages dovecot-core "
                        "dovecot-submissiond: ./tools/install-deps.sh --tests)";
        return;
    }
    if (::geteuid() != 0) {
        m_unavailable = "Dovecot has to be started as root";
        return;
    }
    m_startTlsPort = FreeLocalPort();
    m_tlsPort = FreeLocalPort();
    const QByteArray hash = PasswordHash(password);
    // Equal ports would put both listeners on one port, so that case counts as unavailable too.
    if (!m_dir.isValid() || !ca.Ok() || m_startTlsPort == 0 || m_tlsPort == 0 || m_startTlsPort == m_tlsPort ||
        hash.isEmpty()) {
        m_unavailable = "no folder, certificate, free ports or password hash for Dovecot";
        return;
    }
    // Its login processes run as dovenull inside base_dir: the folder must be passable.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ExeGroup | QFileDevice::ExeOther);
    const QString d = m_dir.path();
    QFile users(d + "/users");
    if (!users.open(QIODevice::WriteOnly)) {
        m_unavailable = "cannot write Dovecot's users file";
        return;
    }
    // Each passwd-file line holds the user, then the hash tagged with its {CRYPT} scheme.
    users.write(user.toUtf8() + ":{CRYPT}" + hash + "\n");
    users.close();
    QFile conf(d + "/dovecot.conf");
    if (!conf.open(QIODevice::WriteOnly)) {
        m_unavailable = "cannot write dovecot.conf";
        return;
    }
    // The first arg call fills %1 to %3 with the folder, the certificate and the key. Each later
    // call fills the lowest placeholder left, so %4 is the relay port, %5 the STARTTLS port and %6
    // the implicit-TLS port.
    conf.write(QStringLiteral("base_dir = %1/run\n"
                              "state_dir = %1/state\n"
                              "log_path = %1/dovecot.log\n"
                              "protocols = submission\n"
                              "listen = 127.0.0.1\n"
                              "hostname = mail.test\n"
                              // Unused (no BURL here), but the submission service wants one.
                              "mail_location = maildir:%1/unused\n"
                              "ssl = required\n"
                              "ssl_cert = <%2\n"
                              "ssl_key = <%3\n"
                              "auth_mechanisms = plain login\n"
                              "passdb {\n  driver = passwd-file\n  args = %1/users\n}\n"
                              "userdb {\n  driver = static\n  args = uid=nobody gid=nogroup home=%1/unused\n}\n"
                              "submission_relay_host = 127.0.0.1\n"
                              "submission_relay_port = %4\n"
                              "service submission-login {\n"
                              "  inet_listener submission {\n    port = %5\n  }\n"
                              "  inet_listener submissions {\n    port = %6\n    ssl = yes\n  }\n"
                              "}\n")
                   .arg(d, ca.CertFile(), ca.KeyFile())
                   .arg(relayPort)
                   .arg(m_startTlsPort)
                   .arg(m_tlsPort)
                   .toUtf8());
    conf.close();

    m_process = std::make_unique<QProcess>();
    // Merged channels let the failure message read Dovecot's standard output and error together.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // -F keeps Dovecot in the foreground, so this QProcess is the master that the destructor
    // stops.
    StartBound(*m_process, program, {"-F", "-c", conf.fileName()});
    QElapsedTimer clock;
    clock.start();
    // Polls for up to 10 seconds and leaves early if Dovecot exits; the 100 ms wait is the pause
    // between polls.
    while (clock.elapsed() < 10000 && m_process->state() != QProcess::NotRunning) {
        if (AcceptsConnection(m_startTlsPort) && AcceptsConnection(m_tlsPort))
            return;
        m_process->waitForFinished(100);
    }
    // This is reached on timeout or exit, and it gives Dovecot's output and its log file as the
    // reason.
    m_unavailable = "Dovecot did not start: " + QString::fromUtf8(m_process->readAll()).trimmed() + " " + Log();
}

DovecotSubmission::~DovecotSubmission()
{
    // By its process id; the master ends its own service processes.
    if (m_process)
        StopProcess(*m_process);
}

QString DovecotSubmission::Log() const
{
    QFile f(m_dir.path() + "/dovecot.log");
    // A log that cannot be opened gives an empty string.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QJsonObject StrictlyParsedMail(const QByteArray& raw)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(SNAPWELL_SOURCE_DIR "/tests/web/read_mail.py")});
    p.write(raw);
    p.closeWriteChannel();
    // A run over 20 seconds or a non-zero exit gives an object whose only key is error, holding
    // the script's standard error.
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {{"error", "read_mail.py failed: " + QString::fromUtf8(p.readAllStandardError())}};
    // Output that is not a JSON object gives an empty object.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

}  // namespace snapwell::test
