#pragma once

#include <QString>
#include <QTemporaryDir>

// A private certificate authority made at test time, with one server
// certificate signed by it, for TLS peers on 127.0.0.1. Point the program at
// CaFile() through SNAPWELL_CA_FILE to trust it; a second TestCa is an
// authority the program does not trust.
namespace snapwell::test {

class TestCa {
public:
    // `altNames` as openssl writes them: "IP:127.0.0.1,DNS:localhost" (the
    // default); another name gives a certificate that does not match.
    explicit TestCa(const QString& altNames = QStringLiteral("IP:127.0.0.1,DNS:localhost"));

    bool Ok() const { return m_ok; }
    QString Error() const { return m_error; }  // what openssl said when not Ok()
    QString CaFile() const { return m_dir.path() + QStringLiteral("/ca.pem"); }
    QString CertFile() const { return m_dir.path() + QStringLiteral("/server.pem"); }
    QString KeyFile() const { return m_dir.path() + QStringLiteral("/server.key"); }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
    QString m_error;
};

// Sets SNAPWELL_CA_FILE for its lifetime and restores the earlier value.
class TrustCa {
public:
    explicit TrustCa(const QString& caFile);
    ~TrustCa();
    TrustCa(const TrustCa&) = delete;
    TrustCa& operator=(const TrustCa&) = delete;

private:
    QByteArray m_old;
    bool m_had = false;
};

}  // namespace snapwell::test
