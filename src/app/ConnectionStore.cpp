/*
 * Loads and saves connection.ini through AppContext. The mail password is unprotected after
 * reading and protected before writing. Both directions leave ctx.connection and
 * ctx.mailPasswordNotice matching what the file holds.
 */
#include "app/ConnectionStore.h"

#include <QFile>

#include "app/AppContext.h"
#include "app/ConnectionSettingsFile.h"
#include "platform/PrivateFile.h"
#include "platform/QtText.h"
#include "platform/Secrets.h"

namespace snapwell {

namespace {
constexpr char kWhat[] = "mail password";
constexpr char kWhere[] = "Connection Settings";
}  // namespace

void ReadConnectionFile(AppContext& ctx)
{
    QFile file(ctx.ConnectionFilePath());
    ConnectionSettings c;
    // A file that cannot be opened leaves every setting at its default.
    if (file.open(QIODevice::ReadOnly))
        c = ParseConnectionSettings(file.readAll().toStdString());
    const UnprotectOutcome password = UnprotectPassword(c.MailPassword);
    c.MailPassword = password.plain;
    // The notice is set on every read, so an earlier one is replaced or cleared.
    ctx.mailPasswordNotice = PasswordLostMessage(password, kWhat, kWhere);
    ctx.connection = std::move(c);
}

Error WriteConnectionFile(AppContext& ctx, const ConnectionSettings& c, std::vector<std::string>* notices)
{
    const ProtectOutcome password = ProtectPassword(c.MailPassword);
    // The file is written first. If that fails, ctx is left as it was and the error is returned.
    if (const Error e = WritePrivateFile(S(ctx.ConnectionFilePath()), ConnectionSettingsText(c, password.stored)))
        return e;
    ctx.connection = c;
    // The password now in ctx came from the caller and was not read back, so no earlier read
    // notice still applies.
    ctx.mailPasswordNotice.clear();
    if (!password.failure.empty()) {
        ctx.connection.MailPassword.clear();  // what the file now holds
        if (notices)
            notices->push_back(PasswordNotStoredMessage(kWhat, password.failure));
    }
    // A replaced key is only reported and never fails the write. With `notices` null, neither
    // message is delivered.
    if (notices && !password.keyReplaced.empty())
        notices->push_back(KeyReplacedMessage(password.keyReplaced));
    return Error::None();
}

}  // namespace snapwell
