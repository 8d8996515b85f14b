/*
 * Drives the Connection Settings window as a user would, through the main window's Options menu
 * and the Options window's button. It runs against a TestWorld of host files and a recording
 * prompter. Each test checks what Save or Close leaves behind: the open windows, the context's
 * connection settings, connection.ini beside snapwell.ini, and the messages shown. Start rebuilds
 * the main window so a test can check that saved settings are read at start.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "app/AppContext.h"
#include "app/FormConnection.h"
#include "app/FormMain.h"
#include "app/FormOptions.h"
#include "support/FileBytes.h"
#include "support/TestDoubles.h"
#include "support/WidgetFind.h"

namespace snapwell {
namespace {

using test::Child;
using test::Flush;
using test::ReadAll;
using test::TestWorld;

// The exact message a successful save shows; tests compare the prompter's texts with it.
const QString kSaved = "Your Connection Settings Have Been Saved.";

class ConnectionWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(w.HostC()).mkpath("Pics");
        // A ten-line settings file of quoted CRLF values, written before the main window starts;
        // every save must leave it byte for byte unchanged.
        w.WriteFile("windows/snapwell.ini", "\"1.964\"\r\n\"C:\\\"\r\n\"C:\\Pics\\\"\r\n\"Ann\"\r\n\"a@b.test\"\r\n"
                                            "\"m\"\r\n\"f\"\r\n\"u\"\r\n\"p\"\r\n\"http://x.test/\"\r\n");
        Start();
    }
    void TearDown() override { w.ctx->windows.UnloadAll(); }
    void Start()
    {
        // Every window is unloaded, the main window dropped, and the loaded settings and the
        // prompter's record cleared first, so whatever the new main window loads or shows comes
        // from the files alone.
        w.ctx->windows.UnloadAll();
        main.reset();
        w.ctx->connection = {};
        w.prompter.Clear();
        main = std::make_unique<FormMain>(*w.ctx);
    }
    // Options, then its Connection Settings button.
    FormConnection* Open()
    {
        main->findChild<QAction*>("mnuOptions")->trigger();
        FormOptions* o = w.ctx->windows.Find<FormOptions>();
        // EXPECT is used rather than ASSERT because a gtest ASSERT cannot stand in a function
        // returning a pointer; the null return lets the caller's ASSERT_TRUE stop the test.
        EXPECT_TRUE(o);
        if (!o)
            return nullptr;
        Child<QPushButton>(o, "cmdConnection")->click();
        return w.ctx->windows.Find<FormConnection>();
    }
    TestWorld w;
    std::unique_ptr<FormMain> main;
};

TEST_F(ConnectionWindow, SavedPrivatelyBesideTheSettingsAndLoadedAtStart)
{
    // Read before anything opens, so the last check can prove that a save leaves the main settings
    // file unchanged.
    const QByteArray ini = ReadAll(w.ctx->SettingsFilePath());
    FormConnection* c = Open();
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->windowTitle(), "Connection Settings");
    // A first opening shows the defaults.
    EXPECT_EQ(Child<QLineEdit>(c, "txtMailUser")->text(), "");
    EXPECT_EQ(Child<QLineEdit>(c, "txtMailPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Child<QComboBox>(c, "cboMailSecurity")->currentText(), "Automatic");
    EXPECT_EQ(Child<QComboBox>(c, "cboFtpSecurity")->currentText(), "Automatic");
    EXPECT_EQ(Child<QComboBox>(c, "cboFtpData")->currentText(), "Passive First");
    EXPECT_TRUE(Child<QCheckBox>(c, "chkRemoveLocation")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(c, "chkWebSizedCopies")->isChecked());

    Child<QLineEdit>(c, "txtMailUser")->setText("ann@example.org");
    Child<QCheckBox>(c, "chkRemoveLocation")->setChecked(false);
    Child<QLineEdit>(c, "txtMailPassword")->setText("mail \"pw\"");
    Child<QComboBox>(c, "cboMailSecurity")->setCurrentText("STARTTLS");
    Child<QComboBox>(c, "cboFtpSecurity")->setCurrentText("Required");
    Child<QComboBox>(c, "cboFtpData")->setCurrentText("Active Only");
    // Saving trims the blanks around the proxy: neither the expected value nor the file line has
    // them.
    Child<QLineEdit>(c, "txtFtpProxyHost")->setText(" proxy.example.org:3128 ");
    Child<QPushButton>(c, "cmdSave")->click();
    Flush();
    EXPECT_EQ(w.prompter.texts(), QStringList{kSaved});
    EXPECT_FALSE(w.ctx->windows.Find<FormConnection>());
    EXPECT_TRUE(w.ctx->windows.Find<FormOptions>());  // the options stay open

    ConnectionSettings expected;
    expected.MailUser = "ann@example.org";
    expected.MailPassword = "mail \"pw\"";
    expected.mailSecurity = MailSecurity::StartTls;
    expected.ftpSecurity = FtpSecurity::Required;
    expected.ftpDataMode = FtpDataMode::ActiveOnly;
    expected.FtpProxyHost = "proxy.example.org:3128";
    expected.removeLocation = false;
    EXPECT_EQ(w.ctx->connection, expected);

    const QString path = w.WinDir() + "/connection.ini";
    const QByteArray file = ReadAll(path);
    EXPECT_TRUE(file.contains("\nmail.user=ann@example.org\n"));
    // Only the stored prefix is checked, and the absence of "pw" shows that the plain password is
    // not in the file.
    EXPECT_TRUE(file.contains("\nmail.password=enc1:"));
    EXPECT_FALSE(file.contains("pw"));
    EXPECT_TRUE(file.contains("\nftp.proxy=proxy.example.org:3128\n"));
    EXPECT_TRUE(file.contains("\nftp.location=keep\nftp.web-copies=yes\n"));
    struct stat st {};
    ASSERT_EQ(::stat(path.toUtf8().constData(), &st), 0);
    // Only the owner can read and write the file (permission bits 0600).
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadAll(w.ctx->SettingsFilePath()), ini);  // the ten lines are untouched

    // After a restart no message shows, and the settings, password included, come back equal from
    // the file alone.
    Start();
    EXPECT_TRUE(w.prompter.calls().empty());
    EXPECT_EQ(w.ctx->connection, expected);
    c = Open();
    ASSERT_TRUE(c);
    EXPECT_EQ(Child<QLineEdit>(c, "txtMailPassword")->text(), "mail \"pw\"");
    EXPECT_EQ(Child<QComboBox>(c, "cboFtpData")->currentText(), "Active Only");
    EXPECT_FALSE(Child<QCheckBox>(c, "chkRemoveLocation")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(c, "chkWebSizedCopies")->isChecked());
}

TEST_F(ConnectionWindow, SftpIsAFourthSecurityChoiceAndIsStored)
{
    FormConnection* c = Open();
    ASSERT_TRUE(c);
    auto* security = Child<QComboBox>(c, "cboFtpSecurity");
    QStringList items;
    for (int i = 0; i < security->count(); ++i)
        items << security->itemText(i);
    EXPECT_EQ(items, (QStringList{"Automatic", "Required", "None", "SFTP"}));
    // The choice is written as "sftp" and shows again in the combo box after a restart.
    security->setCurrentText("SFTP");
    Child<QPushButton>(c, "cmdSave")->click();
    Flush();
    EXPECT_EQ(w.ctx->connection.ftpSecurity, FtpSecurity::Sftp);
    EXPECT_TRUE(ReadAll(w.WinDir() + "/connection.ini").contains("\nftp.security=sftp\n"));
    Start();
    c = Open();
    ASSERT_TRUE(c);
    EXPECT_EQ(Child<QComboBox>(c, "cboFtpSecurity")->currentText(), "SFTP");
}

TEST_F(ConnectionWindow, CloseAndTheCloseBoxDiscard)
{
    // Both ways out run in the one test: first the Close button, then close() as the close box
    // does. Each must leave the defaults in the context, no file and no message.
    for (const bool closeBox : {false, true}) {
        FormConnection* c = Open();
        ASSERT_TRUE(c);
        Child<QLineEdit>(c, "txtMailUser")->setText("someone");
        Child<QComboBox>(c, "cboMailSecurity")->setCurrentText("None");
        if (closeBox)
            c->close();
        else
            Child<QPushButton>(c, "cmdClose")->click();
        Flush();
        EXPECT_FALSE(w.ctx->windows.Find<FormConnection>()) << closeBox;
        EXPECT_EQ(w.ctx->connection, ConnectionSettings{}) << closeBox;
        EXPECT_FALSE(QFile::exists(w.WinDir() + "/connection.ini")) << closeBox;
        EXPECT_TRUE(w.prompter.calls().empty()) << closeBox;
    }
}

TEST_F(ConnectionWindow, ValueThatWouldBreakItsLineIsRefused)
{
    FormConnection* c = Open();
    ASSERT_TRUE(c);
    Child<QLineEdit>(c, "txtFtpProxyHost")->setText("proxy\nmail.user=eve");
    Child<QPushButton>(c, "cmdSave")->click();
    // The refusal is checked straight after the click: one message naming the proxy field, the
    // same window still open and no file written.
    ASSERT_EQ(w.prompter.calls().size(), 1u);
    EXPECT_TRUE(w.prompter.LastText().contains("Proxy Server"));
    EXPECT_EQ(w.ctx->windows.Find<FormConnection>(), c);
    EXPECT_FALSE(QFile::exists(w.WinDir() + "/connection.ini"));
}

TEST_F(ConnectionWindow, FailedWriteKeepsTheWindowAndTheSettings)
{
    FormConnection* c = Open();
    ASSERT_TRUE(c);
    QDir(w.WinDir()).mkpath("connection.ini");  // a folder where the file belongs
    Child<QLineEdit>(c, "txtMailUser")->setText("ann");
    Child<QPushButton>(c, "cmdSave")->click();
    Flush();
    ASSERT_EQ(w.prompter.calls().size(), 1u);
    EXPECT_TRUE(w.prompter.LastText().startsWith("Your Connection Settings could not be saved"));
    EXPECT_EQ(w.ctx->windows.Find<FormConnection>(), c);
    // The failed save also leaves the context's settings at their defaults, not the typed user
    // name.
    EXPECT_EQ(w.ctx->connection, ConnectionSettings{});
}

TEST_F(ConnectionWindow, MailPasswordThatCannotBeReadBackIsAskedForAtStart)
{
    // The file holds a stored password that the window cannot turn back into plain text. At start
    // one message asks for it, and the window opens with the other fields filled and the password
    // empty.
    w.WriteFile("windows/connection.ini", "mail.user=ann\nmail.password=enc1:QUJD\nmail.security=tls\n");
    Start();
    ASSERT_EQ(w.prompter.calls().size(), 1u);
    EXPECT_TRUE(w.prompter.LastText().contains("mail password")) << w.prompter.LastText().toStdString();
    FormConnection* c = w.ctx->windows.Find<FormConnection>();
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(Child<QLineEdit>(c, "txtMailUser")->text(), "ann");
    EXPECT_EQ(Child<QLineEdit>(c, "txtMailPassword")->text(), "");
    EXPECT_EQ(Child<QComboBox>(c, "cboMailSecurity")->currentText(), "TLS");
    EXPECT_EQ(w.ctx->connection.MailPassword, "");

    w.prompter.Clear();
    // Saving a new password stores it in a form that reads back, so the next start shows no
    // message.
    Child<QLineEdit>(c, "txtMailPassword")->setText("again");
    Child<QPushButton>(c, "cmdSave")->click();
    Flush();
    EXPECT_EQ(w.prompter.texts(), QStringList{kSaved});
    Start();
    EXPECT_TRUE(w.prompter.calls().empty());
    EXPECT_EQ(w.ctx->connection.MailPassword, "again");
}

}  // namespace
}  // namespace snapwell
