#pragma once

#include <QList>
#include <QSslConfiguration>
#include <QSslError>
#include <QString>

// Which certificate authorities the program trusts: the system's store,
// plus the authorities in the PEM file named by SNAPWELL_CA_FILE (a private
// authority for local servers).
namespace snapwell {

QSslConfiguration TrustedTlsConfiguration();

// The reasons a peer's certificate was refused, one sentence each.
QString DescribeTlsErrors(const QList<QSslError>& errors);

}  // namespace snapwell
