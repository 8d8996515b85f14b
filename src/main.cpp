#include <QApplication>
#include <QIcon>

#include "Version.h"
#include "app/AppContext.h"
#include "app/FormMain.h"
#include "platform/Drives.h"
#include "platform/Environment.h"
#include "platform/ProgramExit.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("SNAPWELL"));
    QApplication::setApplicationVersion(QString::fromLatin1(snapwell::kProgramVersion));
    // Every window carries the program's icon; the desktop entry names it too.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/snapwell.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("snapwell"));

    snapwell::QtPrompter prompter;
    snapwell::DesktopShell shell;
    snapwell::ProcessExit exit;
    snapwell::AppContext ctx(prompter, shell, exit, snapwell::Drives::FromEnvironment());
    ctx.WindowsDirectory = snapwell::WindowsDirectoryHost();

    // Loading the main window is the start-up; it shows itself.
    ctx.windows.Load<snapwell::FormMain>();
    return app.exec();
}
