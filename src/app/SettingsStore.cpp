#include "app/SettingsStore.h"

#include <QFile>
#include <QFileInfo>

#include "app/AppContext.h"
#include "platform/FileSystem.h"
#include "platform/PrivateFile.h"
#include "platform/QtText.h"
#include "platform/Secrets.h"

namespace snapwell {

bool SettingsFileExists(const AppContext& ctx)
{
    return QFileInfo::exists(ctx.SettingsFilePath());
}

ReadOutcome ReadSettingsFile(AppContext& ctx)
{
    QFile file(ctx.SettingsFilePath());
    // A file that cannot be opened is treated like a missing one, and ctx.settings keeps its
    // values.
    if (!file.open(QIODevice::ReadOnly))
        return ReadOutcome::NoFile;
    const QByteArray bytes = file.readAll();
    file.close();
    std::optional<AppSettings> read = ParseSettings(bytes.toStdString());
    if (!read) {
        // The message comes first; then the short file is removed and the program is told to end.
        ctx.prompter.Message(QString::fromUtf8(settings_text::kTampered));
        QFile::remove(ctx.SettingsFilePath());
        ctx.exit.EndNow();
        return ReadOutcome::Tampered;
    }
    const UnprotectOutcome password = UnprotectPassword(read->FtpPassword);
    read->FtpPassword = password.plain;
    ctx.ftpPasswordNotice = PasswordLostMessage(password, "FTP password", "Options");
    ctx.settings = std::move(*read);
    return ReadOutcome::Read;
}

Error WriteSettingsFile(AppContext& ctx, const OptionsValues& entered, std::vector<std::string>* notices)
{
    const ProtectOutcome password = ProtectPassword(entered.FTPPassword);
    const std::string text = SettingsFileText(entered, S(ctx.ProgramVersion), password.stored);
    if (const Error e = WritePrivateFile(S(ctx.SettingsFilePath()), text))
        return e;
    // Notices are added only after the file was written; a failed write returns its error with
    // none.
    if (notices && !password.keyReplaced.empty())
        notices->push_back(KeyReplacedMessage(password.keyReplaced));
    if (notices && !password.failure.empty())
        notices->push_back(PasswordNotStoredMessage("FTP password", password.failure));
    return Error::None();
}

int EnsurePicturesFolder(const FileSystem& fs, const std::string& folder)
{
    if (folder.empty())
        return 0;
    // The result of MakeFolderPath is not relied on; success is judged by checking again.
    if (!fs.Exists(folder))
        fs.MakeFolderPath(folder);
    return fs.Exists(folder) ? 1 : 0;
}

}  // namespace snapwell
