// Opens each main window of the program on demo-like data (a sample camera
// medium, a pictures folder, a filled-in user) and saves a picture of it.
// Run by tools/screenshots.sh under Xvfb; nothing leaves the temporary folder
// but the pictures.
#include <cstdio>
#include <map>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/AppContext.h"
#include "app/FormAbout.h"
#include "app/FormMain.h"
#include "app/FormConnection.h"
#include "app/FormOptions.h"
#include "import/FormFloppy.h"
#include "import/From411Preview.h"
#include "organize/FormView.h"
#include "platform/Drives.h"
#include "web/FtpClient.h"
#include "platform/ProgramExit.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "print/PrintOptions.h"
#include "web/FormFTP.h"
#include "web/FormFTPMaintenance.h"
#include "web/FormXfer.h"
#include "widgets/FileListBox.h"
#include "platform/Unattended.h"

using namespace snapwell;

namespace {

// An FTP site holding the pictures of two earlier pages.
class DemoSite final : public FtpClient {
    // Every upload and delete reports success. The listing always returns the same 12 names: six
    // beach pictures with beach.htm, and four MVC pictures with summer.htm.
    class Connection final : public FtpConnection {
    public:
        bool PutFile(const std::string&, const std::string&, FtpTransferType, const FtpProgress&,
                     FtpFailure*) override
        {
            return true;
        }
        FtpConnectionInfo Info() const override { return {true, true, true}; }
        Result<std::vector<std::string>> List(const std::string&) override
        {
            std::vector<std::string> names;
            for (int n = 1; n <= 6; ++n)
                names.push_back("beach_" + std::to_string(n) + ".jpg");
            names.push_back("beach.htm");
            for (int n = 1; n <= 4; ++n)
                names.push_back("MVC_00" + std::to_string(n) + "F.JPG");
            names.push_back("summer.htm");
            return names;
        }
        bool DeleteFile(const std::string&) override { return true; }
    };
    class Session final : public FtpSessionHandle {
    public:
        // Any host, user and password connect, each time to a new Connection.
        std::unique_ptr<FtpConnection> Connect(const std::string&, const std::string&, const std::string&) override
        {
            return std::make_unique<Connection>();
        }
        std::string LastFailure() const override { return {}; }
        void SetCancelCheck(std::function<bool()>) override {}
    };

public:
    // Every argument is ignored, so the upload windows work without a network.
    std::unique_ptr<FtpSessionHandle> OpenSession(const std::string&, const std::optional<std::string>&,
                                                  const FtpOptions&) override
    {
        return std::make_unique<Session>();
    }
};

// Runs the event loop for ms milliseconds in slices of up to 50 ms, so layouts, timers and
// deferred paints finish before a grab.
void Settle(int ms = 400)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// A null window is logged and counted as a failure instead of being dereferenced. grab() renders
// the widget itself, after it is raised and the events settle.
bool Save(QWidget* w, const QString& file)
{
    if (!w) {
        std::fprintf(stderr, "no window for %s\n", qPrintable(file));
        return false;
    }
    w->raise();
    Settle();
    const bool ok = w->grab().save(file);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}

void SelectNames(FileListBox* list, const QStringList& names)
{
    // Each row's selection is set to whether its name is listed, so rows selected earlier are
    // cleared; listed names missing from the list are ignored.
    for (int i = 0; i < list->ListCount(); ++i)
        list->SetSelected(i, names.contains(list->Name(i)));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);

    // The temporary folder, with everything the run creates in it, is removed when root goes out
    // of scope at the end of main.
    QTemporaryDir root;
    // Folder names show as the drives' labels.
    const QString a = root.path() + "/floppy", c = root.path() + "/ann", windows = root.path() + "/windows";
    for (const QString& d : {a, c + "/Pictures/SNAPWELL", windows})
        QDir().mkpath(d);
    QProcess sample;
    // The sample floppy tool fills the A folder and must finish within 120 seconds with status 0.
    sample.start(QStringLiteral(SNAPWELL_SAMPLE_FLOPPY_TOOL), {a});
    if (!sample.waitForFinished(120000) || sample.exitCode() != 0) {
        std::fprintf(stderr, "the sample medium tool failed\n");
        return 1;
    }
    // The pictures folder as an earlier import left it.
    const QString pics = c + "/Pictures/SNAPWELL";
    // Stills 1 to 12 become summer_01.JPG to summer_12.JPG, as if imported earlier.
    for (int n = 1; n <= 12; ++n)
        QFile::copy(a + QString("/MVC-%1F.JPG").arg(n, 3, 10, QLatin1Char('0')),
                    pics + QString("/summer_%1.JPG").arg(n, 2, 10, QLatin1Char('0')));
    // The ini file is written and WINDIR and XDG_CACHE_HOME are set before AppContext is built,
    // and the cache stays inside the temporary folder.
    QFile ini(windows + "/snapwell.ini");
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write("\"1.964\"\r\n\"C:\\\"\r\n\"C:\\Pictures\\SNAPWELL\\\"\r\n\"Ann Example\"\r\n\"ann@example.test\"\r\n"
              "\"mail.example.test\"\r\n\"ftp.example.test\"\r\n\"ann\"\r\n\"demo\"\r\n\"http://example.test/~ann/\"\r\n");
    ini.close();
    qputenv("WINDIR", windows.toUtf8());
    qputenv("XDG_CACHE_HOME", (root.path() + "/cache").toUtf8());

    UnattendedPrompter prompter;
    prompter.logToStderr = true;
    NoShell shell;
    NoExit exit;
    // Drive A maps to the floppy folder, C to the user's folder and Z to the root.
    AppContext ctx(prompter, shell, exit,
                   Drives(std::map<char, std::string>{{'A', a.toStdString()}, {'C', c.toStdString()}, {'Z', "/"}}));
    ctx.WindowsDirectory = windows;
    ctx.ftp = std::make_unique<DemoSite>();

    bool ok = true;
    auto* main = ctx.windows.Load<FormMain>();
    main->show();
    ok = Save(main, out + "/main.png") && ok;

    ok = Save(ctx.windows.Show<FormAbout>(), out + "/about.png") && ok;
    ctx.windows.Unload<FormAbout>();
    ok = Save(ctx.windows.Fresh<FormOptions>(), out + "/options.png") && ok;
    // The mail fields are filled before FormConnection is shown, so its picture shows them set.
    ctx.connection.MailUser = "ann@example.test";
    ctx.connection.MailPassword = "demo";
    ctx.connection.mailSecurity = MailSecurity::StartTls;
    ok = Save(ctx.windows.Show<FormConnection>(), out + "/connection.png") && ok;
    ctx.windows.Unload<FormConnection>();
    ctx.windows.Unload<FormOptions>();

    // The import window on a card as cameras write it today: two DCIM
    // folders, the first pictures imported earlier under other names.
    const QString card = root.path() + "/EOS_DIGITAL";
    // Stills 1 to 12 go into the first DCIM folder and 13 to 20 into the second, as IMG_0001.JPG
    // to IMG_0020.JPG.
    for (int n = 1; n <= 20; ++n) {
        const QString folder = card + (n <= 12 ? "/DCIM/100CANON" : "/DCIM/101CANON");
        QDir().mkpath(folder);
        QFile::copy(a + QString("/MVC-%1F.JPG").arg(n, 3, 10, QLatin1Char('0')),
                    folder + QString("/IMG_%1.JPG").arg(n, 4, 10, QLatin1Char('0')));
    }
    // The drives are saved and restored afterwards, so later windows find the floppy at A again.
    const Drives floppyDrives = ctx.fs.drives();
    ctx.fs.setDrives(Drives(std::map<char, std::string>{{'A', card.toStdString()}, {'C', c.toStdString()}, {'Z', "/"}}));
    auto* floppy = ctx.windows.Show<FormFloppy>();
    floppy->File1List()->scrollToBottom();  // the last imported ones and the new ones
    ok = Save(floppy, out + "/import.png") && ok;
    ctx.windows.Unload<FormFloppy>();
    ctx.fs.setDrives(floppyDrives);

    // A new FormFloppy is shown after the restore, so it reads the floppy folder rather than the
    // card.
    floppy = ctx.windows.Show<FormFloppy>();
    floppy->findChild<QPushButton*>("Preview")->click();
    // The loop waits while the preview's Listing() is true, polling in 5 ms slices. If no preview
    // window is found, Save logs the failure.
    if (auto* preview = ctx.windows.Find<From411Preview>())
        while (preview->Listing())  // the page follows the medium's read
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ok = Save(ctx.windows.Find<From411Preview>(), out + "/preview.png") && ok;
    ctx.windows.Unload<From411Preview>();
    ctx.windows.Unload<FormFloppy>();

    auto* organizer = ctx.windows.Fresh<FormView>();
    // The organizer's third file is clicked only when the list has more than two entries.
    if (auto* files = organizer->findChild<FileListBox*>("File1"); files && files->ListCount() > 2)
        files->ClickItem(2);
    ok = Save(organizer, out + "/organizer.png") && ok;
    organizer->findChild<QPushButton*>("comCopyClip")->click();
    // Two to a page, two pictures chosen.
    auto* print = ctx.windows.Find<PrintOptions>();
    if (print) {
        if (auto* style = print->findChild<QRadioButton*>("opt_PgStyle_1"))
            style->click();
        // Items 2 and 5 are clicked only when the list holds more than five entries.
        if (auto* list = print->findChild<FileListBox*>("FileList"); list && list->ListCount() > 5) {
            list->ClickItem(2);
            list->ClickItem(5);
        }
    }
    ok = Save(print, out + "/print.png") && ok;
    ctx.windows.Unload<PrintOptions>();
    ctx.windows.Unload<FormView>();

    auto* xfer = ctx.windows.Show<FormXfer>();
    if (auto* files = xfer->findChild<FileListBox*>("File1")) {
        // Four summer files are selected by name, then item 3 is clicked.
        SelectNames(files, {"summer_01.JPG", "summer_02.JPG", "summer_04.JPG", "summer_07.JPG"});
        files->ClickItem(3);
    }
    ok = Save(xfer, out + "/transfer.png") && ok;
    // The upload and maintenance windows talk to DemoSite through ctx.ftp, so their listings show
    // its fixed names.
    ok = Save(ctx.windows.Show<FormFTP>(), out + "/upload.png") && ok;
    ctx.windows.Unload<FormFTP>();
    ok = Save(ctx.windows.Show<FormFTPMaintenance>(), out + "/maintenance.png") && ok;

    // The exit status is 1 when any picture was not saved.
    ctx.windows.UnloadAll();
    return ok ? 0 : 1;
}
