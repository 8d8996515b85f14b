#include "app/SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QWidget>

#include "app/AppContext.h"
#include "app/FormAbout.h"
#include "app/FormOptions.h"
#include "common/ErrorNumbers.h"
#include "platform/FileSystem.h"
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
    read->FtpPassword = UnprotectPassword(read->FtpPassword);
    ctx.settings = std::move(*read);
    return ReadOutcome::Read;
}

Error WriteSettingsFile(AppContext& ctx, const OptionsValues& entered)
{
    std::string text;
    try {
        text = SettingsFileText(entered, ctx.ProgramVersion.toStdString(), ProtectPassword(entered.FTPPassword));
    } catch (const ErrorException& e) {
        return e.error();
    }
    QSaveFile file(ctx.SettingsFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return Error{err::kPathFileAccess, file.errorString().toStdString()};
    const QByteArray bytes = QByteArray::fromStdString(text);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return Error{err::kDeviceIo, file.errorString().toStdString()};
    }
    if (!file.commit())
        return Error{err::kPathFileAccess, file.errorString().toStdString()};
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
    switch (DecideLoad(exists, ctx.settings.VersionTag)) {
    case LoadDecision::Current:
        mainWindow.show();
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
    return true;
}

}  // namespace snapwell
