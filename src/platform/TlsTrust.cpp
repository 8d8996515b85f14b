#include "platform/TlsTrust.h"

#include <QSslCertificate>
#include <QStringList>

namespace snapwell {

QSslConfiguration TrustedTlsConfiguration()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> authorities = QSslConfiguration::systemCaCertificates();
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
