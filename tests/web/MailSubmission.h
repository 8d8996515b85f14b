#pragma once

#include <memory>
#include <string>

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

class QProcess;

namespace snapwell::test {

class TestCa;

// Dovecot's submission service (Debian packages dovecot-core and
// dovecot-submissiond) on 127.0.0.1, as a provider runs it: one free port
// with STARTTLS required and a login (like 587), another with TLS from the
// first byte and a login (like 465), `ca`'s server certificate, and every
// mail it takes relayed to the mail server on `relayPort` (an OpenSmtpd,
// which delivers into its maildir). The submission service is the TLS end:
// Debian 12's OpenSMTPD 6.8 fails every TLS handshake it serves under
// OpenSSL 3 ("missing private key" in its key-separation engine). Started as
// root, stopped by its process id.
class DovecotSubmission {
public:
    DovecotSubmission(int relayPort, const TestCa& ca, const QString& user, const QString& password);
    ~DovecotSubmission();
    DovecotSubmission(const DovecotSubmission&) = delete;
    DovecotSubmission& operator=(const DovecotSubmission&) = delete;

    // Empty when it runs, otherwise why not (for GTEST_SKIP).
    const QString& Unavailable() const { return m_unavailable; }
    std::string StartTlsAddress() const { return "127.0.0.1:" + std::to_string(m_startTlsPort); }
    std::string TlsAddress() const { return "127.0.0.1:" + std::to_string(m_tlsPort); }
    QString Log() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    int m_startTlsPort = 0;
    int m_tlsPort = 0;
    QString m_unavailable;
};

// A delivered mail as Python's email package reads it in strict mode
// (tests/web/read_mail.py): header fields, text, envelope, defects, or
// "error" when the strict parser refuses it.
QJsonObject StrictlyParsedMail(const QByteArray& raw);

}  // namespace snapwell::test
