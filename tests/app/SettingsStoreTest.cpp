/*
 * Exercises the settings store functions directly against a TestWorld. WriteSettingsFile turns
 * entered option values into the ten-line file with a protected password. ReadSettingsFile fills
 * the settings record back from that file and reports whether it read it, found none, or found it
 * tampered with. The tests check exact bytes, the forms line nine may take, file permissions, and
 * the deletion and exit that a short file causes. EnsurePicturesFolder is checked for the drive
 * paths it accepts and creates.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "app/SettingsStore.h"
#include "platform/Environment.h"
#include "platform/Secrets.h"
#include "support/FileBytes.h"
#include "support/TestDoubles.h"

namespace snapwell {
namespace {

using test::ReadAll;
using test::TestWorld;

// Values as entered in the options window. The expected bytes show the pictures folder written to
// line three, the password protected on line nine and the site on line ten.
OptionsValues Entered()
{
    return {"Ann Example", "ann@example.test", "mail.example.test", "ftp.example.test",
            "ann",         "s3cret-Pa55",      "http://example.test/~ann", "C:\\Pics\\SNAPWELL\\"};
}

TEST(SettingsStore, WriterBytesWithProtectedPasswordReadBack)
{
    TestWorld w;
    // An Error converts to false on success, so ASSERT_FALSE means the write succeeded.
    ASSERT_FALSE(WriteSettingsFile(*w.ctx, Entered()));
    const QByteArray bytes = ReadAll(w.ctx->SettingsFilePath());
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 11);  // ten lines, each closed by CR LF
    EXPECT_TRUE(lines.last().isEmpty());
    // Splitting on LF leaves each line's CR in place, so line9 is a quote, enc1:, the payload, a
    // quote, then CR.
    const QByteArray line9 = lines[8];
    ASSERT_TRUE(line9.startsWith("\"enc1:")) << line9.toStdString();
    EXPECT_FALSE(bytes.contains("s3cret-Pa55"));
    // mid(6, size - 8) drops the six characters of quote and enc1: in front and the quote and CR
    // behind, leaving only the base64 payload. Even decoded, it must not contain the password.
    EXPECT_FALSE(QByteArray::fromBase64(line9.mid(6, line9.size() - 8)).contains("s3cret"));
    // line9 already ends in CR, so only LF is added after it. The site gains a closing slash: ~ann
    // becomes ~ann/.
    EXPECT_EQ(bytes,
              "\"1.964\"\r\n\"C:\\\"\r\n\"C:\\Pics\\SNAPWELL\\\"\r\n\"Ann Example\"\r\n\"ann@example.test\"\r\n"
              "\"mail.example.test\"\r\n\"ftp.example.test\"\r\n\"ann\"\r\n" + line9 +
                  "\n\"http://example.test/~ann/\"\r\n");

    // Clearing the record ensures that every value checked comes from the file.
    w.ctx->settings = {};
    ASSERT_EQ(ReadSettingsFile(*w.ctx), ReadOutcome::Read);
    EXPECT_EQ(w.ctx->settings.FtpPassword, "s3cret-Pa55");
    EXPECT_EQ(w.ctx->settings.UserName, "Ann Example");
    EXPECT_EQ(w.ctx->settings.WebSiteAddress, "http://example.test/~ann/");
    // The version written is the program's, whatever the record held.
    w.ctx->settings.VersionTag = "1.85";
    ASSERT_FALSE(WriteSettingsFile(*w.ctx, Entered()));
    EXPECT_TRUE(ReadAll(w.ctx->SettingsFilePath()).startsWith("\"1.964\"\r\n"));
}

TEST(SettingsStore, Line9FormsOnReading)
{
    TestWorld w;
    // Protecting a password creates this account's key. Deleting the key right after leaves stored
    // text that no key on the machine opens.
    const std::string protectedElsewhere = ProtectPassword("gone").stored;
    QFile::remove(DataDirectoryHost() + "/key");  // as if the file came from another account
    const struct {
        std::string line9;
        std::string password;
        bool asked;  // the options window will ask for it again
    } cases[] = {
        {"plain-older-file", "plain-older-file", false},
        {"", "", false},
        {protectedElsewhere, "", true},
        {"enc1:not base64 at all!", "", true},
        {"enc1:QUJD", "", true},  // too short to be a box
    };
    for (const auto& c : cases) {
        w.WriteFile("windows/snapwell.ini",
                    QByteArray::fromStdString("\"1.964\"\r\n\"C:\\\"\r\n\"C:\\Pics\\\"\r\n\"Ann\"\r\n\"a@b\"\r\n"
                                              "\"m\"\r\n\"f\"\r\n\"u\"\r\n\"" + c.line9 + "\"\r\n\"http://x/\"\r\n"));
        // Set before each read, so the test sees that an unreadable password replaces the old
        // value with an empty one rather than keeping it.
        w.ctx->settings.FtpPassword = "previous";
        ASSERT_EQ(ReadSettingsFile(*w.ctx), ReadOutcome::Read) << c.line9;
        EXPECT_EQ(w.ctx->settings.FtpPassword, c.password) << c.line9;
        // A notice is left exactly when the password had to be blanked; the plain and empty forms
        // need none.
        EXPECT_EQ(w.ctx->ftpPasswordNotice.empty(), !c.asked) << c.line9;
    }
    EXPECT_EQ(w.exit.count, 0);
    EXPECT_TRUE(w.prompter.calls().empty());  // the window that holds the password tells
}

TEST(SettingsStore, ShortFileIsDeletedAndEndsTheProgram)
{
    TestWorld w;
    // Only nine lines: the site line is missing.
    w.WriteFile("windows/snapwell.ini", "\"1.964\"\r\n\"C:\\\"\r\n\"C:\\Pics\\\"\r\n\"Ann\"\r\n\"a@b\"\r\n"
                                        "\"m\"\r\n\"f\"\r\n\"u\"\r\n\"p\"\r\n");
    EXPECT_EQ(ReadSettingsFile(*w.ctx), ReadOutcome::Tampered);
    EXPECT_EQ(w.exit.count, 1);
    EXPECT_FALSE(QFile::exists(w.ctx->SettingsFilePath()));
    EXPECT_EQ(w.prompter.texts(), QStringList{"Your Configuration File Has Been Tampered With.\r\n"
                                              "Please Restart SNAPWELL and Re-Fillin Your Information."});
}

TEST(SettingsStore, MissingFileLeavesTheRecordAndGoesOn)
{
    TestWorld w;
    // Gives the record known values, so the test can prove that a missing file changes none of
    // them.
    w.UseStandardSettings();
    const AppSettings before = w.ctx->settings;
    EXPECT_EQ(ReadSettingsFile(*w.ctx), ReadOutcome::NoFile);
    EXPECT_EQ(w.ctx->settings, before);
    EXPECT_EQ(w.exit.count, 0);
    EXPECT_TRUE(w.prompter.calls().empty());
}

TEST(SettingsStore, WriteThatCannotCreateTheFileReportsAnError)
{
    TestWorld w;
    w.WriteFile("blocker", "file");
    w.ctx->WindowsDirectory = w.Root() + "/blocker";  // the folder is a regular file
    const Error e = WriteSettingsFile(*w.ctx, Entered());
    EXPECT_TRUE(e);
    // Creating the file inside a regular file fails. The error is returned and the blocking file
    // keeps its content.
    EXPECT_EQ(ReadAll(w.Root() + "/blocker"), "file");
}

// Returns only the permission bits of path. If stat fails, the failure is reported and the result
// is 0, because st starts zeroed.
unsigned ModeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.toUtf8().constData(), &st), 0);
    return st.st_mode & 0777;
}

// The file names the FTP login and holds the protected password: only its
// owner may read it, whatever mode an older version left.
TEST(SettingsStore, FileIsPrivate)
{
    TestWorld w;
    const QString path = w.ctx->SettingsFilePath();
    ASSERT_FALSE(WriteSettingsFile(*w.ctx, Entered()));
    // A fresh file is created private.
    EXPECT_EQ(ModeOf(path), 0600u);
    ::chmod(path.toUtf8().constData(), 0644);
    // A looser mode left on the file is tightened on the next write.
    ASSERT_FALSE(WriteSettingsFile(*w.ctx, Entered()));
    EXPECT_EQ(ModeOf(path), 0600u);
    ::chmod(path.toUtf8().constData(), 0400);  // stricter: kept
    ASSERT_FALSE(WriteSettingsFile(*w.ctx, Entered()));
    EXPECT_EQ(ModeOf(path), 0400u);
    // The Hidden flag also lists dot-named files, so this shows that no save temporary is left
    // beside the settings file.
    EXPECT_EQ(QDir(w.WinDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"snapwell.ini"});
}

TEST(SettingsStore, EnsurePicturesFolder)
{
    TestWorld w;
    // Writes a plain file in the world's c folder, which drive C maps to, so C:\afile exists as a
    // file.
    w.WriteFile("c/afile", "x");
    const struct {
        const char* folder;
        int result;
    } cases[] = {
        {"C:\\", 1},
        {"C:\\New\\Deep\\SNAPWELL\\", 1},  // created with its parents
        {"C:\\afile", 1},                  // a file of that name counts
        {"C:\\afile\\SNAPWELL\\", 0},      // parent is a file
        {"Q:\\Pics\\SNAPWELL\\", 0},       // no such drive
        {"", 0},
    };
    // 1 means the folder exists or was made; 0 means it cannot be. An empty path gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(EnsurePicturesFolder(w.ctx->fs, c.folder), c.result) << c.folder;
    // The deep case really created every level on disk.
    EXPECT_TRUE(QDir(w.HostC() + "/New/Deep/SNAPWELL").exists());
}

}  // namespace
}  // namespace snapwell
