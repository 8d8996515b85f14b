#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QString>

#include "Version.h"
#include "common/AppSettings.h"
#include "common/ConnectionSettings.h"
#include "app/WebAddresses.h"
#include "app/WindowRegistry.h"
#include "platform/FileSystem.h"
#include "web/FtpClient.h"
#include "web/SftpClient.h"
#include "platform/Job.h"
#include "platform/ProgramExit.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"

// The program-wide values and services, created by main (or a test) and
// handed to every window. No hidden globals.
namespace snapwell {

class AppContext {
public:
    AppContext(Prompter& prompter, Shell& shell, ProgramExit& exit, Drives drives)
        : prompter(prompter), shell(shell), exit(exit), fs(std::move(drives)), windows(*this)
    {
    }
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;
    ~AppContext()
    {
        windows.UnloadAll();
        JobThread::WaitForAbandoned();  // jobs of closed windows may still use the clients below
    }

    Prompter& prompter;
    Shell& shell;
    ProgramExit& exit;
    FileSystem fs;  // holds the drive map: fs.drives()
    WindowRegistry windows;

    QString WindowsDirectory;  // host folder of snapwell.ini, no trailing "/"
    QString ProgramVersion = QString::fromLatin1(kProgramVersion);
    QString ProgramDate = QStringLiteral("Feb. 03, 1999");
    AppSettings settings;
    ConnectionSettings connection;  // the second settings file
    // Why a stored password could not be read back at the last reading
    // (empty when it could); the window that holds the password shows it.
    std::string ftpPasswordNotice;
    std::string mailPasswordNotice;
    bool LargeFontsMode = false;
    // Called when the options window has read the saved settings back, so
    // the main window shows the new name at once (set by the main window).
    std::function<void()> SettingsReread;
    WebAddresses web = WebAddresses::FromEnvironment();
    std::unique_ptr<FtpClient> ftp = MakeFileTransferClient();  // FTP or SFTP; tests may put a double here

    // Host path of the settings file.
    QString SettingsFilePath() const { return WindowsDirectory + QStringLiteral("/snapwell.ini"); }
    // Host path of the connection settings, beside it.
    QString ConnectionFilePath() const { return WindowsDirectory + QStringLiteral("/connection.ini"); }
};

}  // namespace snapwell
