#include "platform/TlsTrust.h"

#include <QSslCertificate>
#include <QStringList>

namespace snapwell {

namespace {

// The system's store, read once per run: parsing its PEM files costs more
// than a whole mail dialogue, and it does not change under a running program.
const QList<QSslCertificate>& SystemAuthorities()
{
    static const QList<QSslCertificate> authorities = QSslConfiguration::systemCaCertificates();
    return authorities;
}

}  // namespace

QSslConfiguration TrustedTlsConfiguration()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> authorities = SystemAuthorities();
    const QString extra = qEnvironmentVariable("SNAPWELL_CA_FILE");
    if (!extra.isEmpty())
        authorities += QSslCertificate::fromPath(extra, QSsl::Pem);
    config.setCaCertificates(authorities);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    config.setProtocol(QSsl::SecureProtocols);
    return config;
}

QString DescribeTlsErrors(const QList<QSslError>& errors)
{
    QStringList reasons;
    for (const QSslError& e : errors) {
        const QString text = e.errorString();
        if (!reasons.contains(text))
            reasons << text;
    }
    return reasons.isEmpty() ? QStringLiteral("the secure connection failed") : reasons.join(QStringLiteral("; "));
}

}  // namespace snapwell
