#include "app/SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include "app/AppContext.h"
#include "app/ConnectionStore.h"
#include "app/FormAbout.h"
#include "app/FormConnection.h"
#include "app/FormOptions.h"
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
    if (!file.open(QIODevice::ReadOnly))
        return ReadOutcome::NoFile;
    const QByteArray bytes = file.readAll();
    file.close();
    std::optional<AppSettings> read = ParseSettings(bytes.toStdString());
    if (!read) {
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
    if (!fs.Exists(folder))
        fs.MakeFolderPath(folder);
    return fs.Exists(folder) ? 1 : 0;
}

bool LoadSettings(AppContext& ctx, QWidget& mainWindow)
{
    const bool exists = SettingsFileExists(ctx);
    if (exists && ReadSettingsFile(ctx) == ReadOutcome::Tampered)
        return false;
    ReadConnectionFile(ctx);
    switch (DecideLoad(exists, ctx.settings.VersionTag)) {
    case LoadDecision::Current:
        mainWindow.show();
        // A stored password that cannot be read back is asked for again in
        // the window that holds it; each window says why when it opens.
        if (!ctx.ftpPasswordNotice.empty())
            ctx.windows.Show<FormOptions>();
        if (!ctx.mailPasswordNotice.empty())
            ctx.windows.Show<FormConnection>();
        return true;
    case LoadDecision::FirstRun:
        ctx.prompter.Message(QString::fromUtf8(settings_text::kWelcome));
        break;
    case LoadDecision::Upgrade:
        ctx.prompter.Message(QString::fromUtf8(settings_text::kUpgrade));
        ctx.settings.VersionTag = kUpgradePending;
        break;
    }
    mainWindow.show();
    ctx.windows.Show<FormAbout>();
    FormOptions* options = ctx.windows.Load<FormOptions>();
    if (options)
        options->ShowExitWithoutSaving();
    ctx.windows.Show<FormOptions>();
    if (!ctx.mailPasswordNotice.empty())
        ctx.windows.Show<FormConnection>();
    return true;
}

}  // namespace snapwell
