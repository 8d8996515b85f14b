/*
 * Drives the main and options windows through the key that protects the stored FTP password and
 * through the settings file that holds it. Each test builds a TestWorld, writes a ten-line
 * settings file with Ini, constructs a FormMain on it, then reads what the prompter double
 * recorded, which windows are open, and what the settings record and files hold afterwards.
 * Restart repeats a start on the same files. OwnKeyFolder points the key location at a temporary
 * folder for the test's lifetime, so damaging a key never touches the account's real one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/AppContext.h"
#include "app/FormMain.h"
#include "app/FormOptions.h"
#include "platform/Secrets.h"
#include "support/FileBytes.h"
#include "support/TestDoubles.h"
#include "support/WidgetFind.h"

namespace snapwell {
namespace {

using test::Child;
using test::Flush;
using test::ReadAll;
using test::TestWorld;

// The exact text a successful Save shows; tests compare whole prompter texts against it.
const QString kSaved = "Your Options Have Been Saved.";

// Builds a settings file of ten quoted lines, each closed by CR LF, with line9 as the ninth line,
// the FTP password line. The other lines are fixed values the tests read back, such as the user
// name Ann on line four and the web address on line ten.
QByteArray Ini(const std::string& line9)
{
    return QByteArray("\"1.964\"\r\n\"C:\\\"\r\n\"C:\\Pics\\\"\r\n\"Ann\"\r\n\"a@b.test\"\r\n\"m\"\r\n\"f\"\r\n\"u\"\r\n\"") +
           QByteArray::fromStdString(line9) + "\"\r\n\"http://x.test/\"\r\n";
}

// Returns only the permission bits of path, so a private regular file compares as 0600. A failed
// stat is recorded as a test failure, and because st starts zeroed it yields 0.
unsigned ModeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.toUtf8().constData(), &st), 0) << path.toStdString();
    return st.st_mode & 0777;
}

// A password key of the test's own, restored afterwards.
struct OwnKeyFolder {
    QTemporaryDir dir;
    // Members initialise before the constructor body runs, so this captures the value the test
    // started with, before it is replaced.
    QByteArray old = qgetenv("XDG_DATA_HOME");
    OwnKeyFolder() { qputenv("XDG_DATA_HOME", dir.path().toUtf8()); }
    ~OwnKeyFolder() { qputenv("XDG_DATA_HOME", old); }
    // Where the program's key file is expected under the temporary data folder once it has been
    // created.
    QString KeyPath() const { return dir.path() + "/snapwell/key"; }
};

// Starts the program again on the same files, as the next session would.
std::unique_ptr<FormMain> Restart(TestWorld& w, std::unique_ptr<FormMain> old)
{
    // Windows are unloaded first, while the old main window still exists. Clearing the settings
    // record then forces the new FormMain to read everything back from the files. Clearing the
    // prompter leaves only the new start's messages to check.
    w.ctx->windows.UnloadAll();
    old.reset();
    w.ctx->settings = {};
    w.prompter.Clear();
    return std::make_unique<FormMain>(*w.ctx);
}

// A key file the program must not use: the options window opens by itself,
// says which file and why, and asks for the FTP password again; Save makes
// a new key and works, and the next start is silent with the password back.
TEST(PasswordKey, UnusableKeyAsksForThePasswordAgainAndSaveMakesANewKey)
{
    // Each case damages the key in one way and gives the reason the start-up notice must quote for
    // it.
    const struct {
        const char* what;
        std::function<void(const std::string& key)> damage;
        const char* reason;
    } cases[] = {
        {"empty (a crash during the first save)", [](const std::string& k) { ::truncate(k.c_str(), 0); }, "it is empty"},
        {"mode 0644 (restored from a backup)", [](const std::string& k) { ::chmod(k.c_str(), 0644); },
         "other users can read or change it (mode 644)"},
        {"wrong size", [](const std::string& k) { ::truncate(k.c_str(), 16); }, "it holds 16 bytes instead of 32"},
        {"another owner", [](const std::string& k) { ASSERT_EQ(::chown(k.c_str(), 65534, 65534), 0); },
         "it belongs to another user"},
    };
    // Each pass gets a fresh key folder and world, so the new key made in one case never carries
    // into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OwnKeyFolder keys;
        TestWorld w;
        QDir(w.HostC()).mkpath("Pics");
        // ProtectPassword creates the key under the test's folder, which gives damage a real file
        // to work on.
        w.WriteFile("windows/snapwell.ini", Ini(ProtectPassword("old-pw").stored));
        const std::string key = keys.KeyPath().toStdString();
        c.damage(key);

        auto main = std::make_unique<FormMain>(*w.ctx);
        // Exactly one message at start-up, the notice naming the key path, the reason and the FTP
        // password; on failure the joined texts show what came instead.
        ASSERT_EQ(w.prompter.calls().size(), 1u) << w.prompter.texts().join('|').toStdString();
        const QString notice = w.prompter.LastText();
        EXPECT_TRUE(notice.contains(QString::fromStdString(key))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QString::fromLatin1(c.reason))) << notice.toStdString();
        EXPECT_TRUE(notice.contains("FTP password")) << notice.toStdString();
        FormOptions* o = w.ctx->windows.Find<FormOptions>();
        ASSERT_TRUE(o);
        EXPECT_TRUE(o->isVisible());
        // isVisibleTo checks the button's own state within the window. The exit button stays
        // hidden here, unlike on a first run or an upgrade.
        EXPECT_FALSE(Child<QPushButton>(o, "CrashSnapwell")->isVisibleTo(o));
        // The unreadable password shows blank, while the other stored fields, such as the user
        // name, load as usual.
        EXPECT_EQ(Child<QLineEdit>(o, "FTPPassword")->text(), "");
        EXPECT_EQ(Child<QLineEdit>(o, "UserName")->text(), "Ann");

        w.prompter.Clear();
        Child<QLineEdit>(o, "FTPPassword")->setText("new-pw");
        Child<QPushButton>(o, "Command2")->click();
        Flush();
        // Saving reports the replaced key first and the saved message second, in that order.
        EXPECT_EQ(w.prompter.texts(), (QStringList{QString::fromStdString(KeyReplacedMessage(c.reason)), kSaved}));
        EXPECT_FALSE(w.ctx->windows.Find<FormOptions>());
        EXPECT_EQ(w.ctx->settings.FtpPassword, "new-pw");
        struct stat st {};
        // lstat examines the key path itself. The new key must be private, exactly 32 bytes, and
        // owned by the running user.
        ASSERT_EQ(::lstat(key.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_size, 32);
        EXPECT_EQ(st.st_uid, ::geteuid());

        // A second start on the files just saved must be silent and must recover the new password
        // with the new key.
        main = Restart(w, std::move(main));
        EXPECT_TRUE(w.prompter.calls().empty()) << w.prompter.texts().join('|').toStdString();
        EXPECT_FALSE(w.ctx->windows.Find<FormOptions>());
        EXPECT_EQ(w.ctx->settings.FtpPassword, "new-pw");
        EXPECT_EQ(w.exit.count, 0);
        w.ctx->windows.UnloadAll();
    }
}

// A protected password the key does not open (the files were copied from
// another account) is asked for again, never silently empty; Close still
// works, and each opening of the options asks again until it is saved.
TEST(PasswordKey, PasswordTheKeyDoesNotOpenIsAskedForAgain)
{
    OwnKeyFolder keys;
    TestWorld w;
    QDir(w.HostC()).mkpath("Pics");
    w.WriteFile("windows/snapwell.ini", Ini(ProtectPassword("old-pw").stored));
    // Deleting the key the stored password was protected with, then letting ProtectPassword make a
    // fresh one, leaves a key that is sound but cannot open line nine.
    ASSERT_TRUE(QFile::remove(keys.KeyPath()));
    ProtectPassword("another key");  // this account's own key now

    auto main = std::make_unique<FormMain>(*w.ctx);
    ASSERT_EQ(w.prompter.calls().size(), 1u);
    EXPECT_TRUE(w.prompter.LastText().contains("protected with another key")) << w.prompter.LastText().toStdString();
    FormOptions* o = w.ctx->windows.Find<FormOptions>();
    ASSERT_TRUE(o);
    EXPECT_EQ(Child<QLineEdit>(o, "FTPPassword")->text(), "");

    w.prompter.Clear();
    // Command1 is Close. With the password still blank it shows the blank-fields warning, closes,
    // and leaves the password empty.
    Child<QPushButton>(o, "Command1")->click();
    Flush();
    EXPECT_EQ(w.prompter.texts(), QStringList{"You have left some of the Internet Properties Blank.\r\n"
                                              "The Transfer section of SNAPWELL may not work correctly."});
    EXPECT_FALSE(w.ctx->windows.Find<FormOptions>());
    EXPECT_EQ(w.ctx->settings.FtpPassword, "");

    w.prompter.Clear();
    // Reopening from the menu repeats the notice, because nothing has replaced the password yet.
    main->findChild<QAction*>("mnuOptions")->trigger();
    o = w.ctx->windows.Find<FormOptions>();
    ASSERT_TRUE(o);
    ASSERT_EQ(w.prompter.calls().size(), 1u);
    EXPECT_TRUE(w.prompter.LastText().contains("protected with another key"));
    w.prompter.Clear();
    Child<QLineEdit>(o, "FTPPassword")->setText("typed again");
    Child<QPushButton>(o, "Command2")->click();
    Flush();
    EXPECT_EQ(w.prompter.texts(), QStringList{kSaved});  // the key itself was sound
    EXPECT_EQ(w.ctx->settings.FtpPassword, "typed again");
    // A successful save clears the pending notice.
    EXPECT_EQ(w.ctx->ftpPasswordNotice, "");
    w.ctx->windows.UnloadAll();
}

// Each test starts from a plain-password file that loads without any message, with the options
// window opened from the menu.
class OptionsWithStoredSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(w.HostC()).mkpath("Pics");
        w.WriteFile("windows/snapwell.ini", Ini("pw"));  // an older file: plain password, mode 0644
        main = std::make_unique<FormMain>(*w.ctx);
        ASSERT_TRUE(w.prompter.calls().empty());
        main->findChild<QAction*>("mnuOptions")->trigger();
        o = w.ctx->windows.Find<FormOptions>();
        ASSERT_TRUE(o);
    }
    // Unloads the windows while the main window still exists; the members are destroyed
    // afterwards, in reverse order.
    void TearDown() override { w.ctx->windows.UnloadAll(); }
    TestWorld w;
    std::unique_ptr<FormMain> main;
    FormOptions* o = nullptr;
};

TEST_F(OptionsWithStoredSettings, QuoteInThePasswordIsStoredEncodedInAPrivateFile)
{
    // Three quotes and a comma, the characters most likely to disturb a quoted line format.
    const QString password = "pa\"ss\",word\"";
    Child<QLineEdit>(o, "FTPPassword")->setText(password);
    Child<QPushButton>(o, "Command2")->click();
    Flush();
    EXPECT_EQ(w.prompter.texts(), QStringList{kSaved});
    EXPECT_FALSE(w.ctx->windows.Find<FormOptions>());
    EXPECT_EQ(w.ctx->settings.FtpPassword, password.toStdString());

    const QByteArray bytes = ReadAll(w.ctx->SettingsFilePath());
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 11);  // still exactly ten lines
    // Twenty quotes are two per line for ten lines, so the encoded password adds none of its own.
    EXPECT_EQ(bytes.count('"'), 20);
    EXPECT_TRUE(lines[8].startsWith("\"enc1:"));
    EXPECT_EQ(ModeOf(w.ctx->SettingsFilePath()), 0600u);  // was 0644

    // Reading back must decode the password exactly and leave the line after it intact.
    main = Restart(w, std::move(main));
    EXPECT_TRUE(w.prompter.calls().empty());
    EXPECT_EQ(w.ctx->settings.FtpPassword, password.toStdString());
    EXPECT_EQ(w.ctx->settings.WebSiteAddress, "http://x.test/");
}

TEST_F(OptionsWithStoredSettings, CloseDiscardsAValueSaveWouldRefuse)
{
    // Quotes in the name and site make Save refuse. The refusal mentions the Name field and the
    // window stays open.
    Child<QLineEdit>(o, "UserName")->setText("Ann \"Nan\"");
    Child<QLineEdit>(o, "WWWSite")->setText("http://a\".test/");
    Child<QPushButton>(o, "Command2")->click();
    ASSERT_EQ(w.prompter.calls().size(), 1u);
    EXPECT_TRUE(w.prompter.LastText().contains("Name"));
    ASSERT_EQ(w.ctx->windows.Find<FormOptions>(), o);

    w.prompter.Clear();
    // Snapshot of the file, to prove that Close writes nothing.
    const QByteArray before = ReadAll(w.ctx->SettingsFilePath());
    Child<QPushButton>(o, "Command1")->click();
    Flush();
    EXPECT_TRUE(w.prompter.calls().empty()) << w.prompter.texts().join('|').toStdString();
    EXPECT_FALSE(w.ctx->windows.Find<FormOptions>());
    // Close discards the typed values, so the record keeps the name read at start.
    EXPECT_EQ(w.ctx->settings.UserName, "Ann");
    EXPECT_EQ(ReadAll(w.ctx->SettingsFilePath()), before);
}

}  // namespace
}  // namespace snapwell
