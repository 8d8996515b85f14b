/*
 * Startup settings load. It reads the settings file if one exists, stopping and returning false
 * when the read reports tampering, then reads the connection file. DecideLoad picks one of three
 * paths. For current settings it shows the main window and any window whose stored password needs
 * typing again. For a first run or an upgrade it greets the user, then opens About and the options
 * window with its exit button shown.
 */
#include "app/LoadSettings.h"

#include <QWidget>

#include "app/AppContext.h"
#include "app/ConnectionStore.h"
#include "app/FormAbout.h"
#include "app/FormConnection.h"
#include "app/FormOptions.h"
#include "app/SettingsStore.h"

namespace snapwell {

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
        // Marks the settings as mid-upgrade until the options window saves a new VersionTag.
        ctx.settings.VersionTag = kUpgradePending;
        break;
    }
    mainWindow.show();
    ctx.windows.Show<FormAbout>();
    // Loads the window first so the exit button is shown before it appears.
    FormOptions* options = ctx.windows.Load<FormOptions>();
    if (options)
        options->ShowExitWithoutSaving();
    ctx.windows.Show<FormOptions>();
    if (!ctx.mailPasswordNotice.empty())
        ctx.windows.Show<FormConnection>();
    return true;
}

}  // namespace snapwell
