/*
 * Checks WritePrivateFile. The test expects it to replace a file's content and leave mode 0600, or
 * keep an existing mode that is already stricter, with no stray files left in the folder. It
 * should write through a symbolic link to its target and keep the link. It should return an error,
 * and change nothing, when the path cannot hold a file. The umask is zeroed so the mode seen is
 * the one the code under test chose.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/PrivateFile.h"

using namespace snapwell;

namespace {

// lstat reports a link's own mode, not its target's; the 07777 mask keeps the permission and
// special bits and drops the file type.
unsigned ModeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.toUtf8().constData(), &st), 0);
    return st.st_mode & 07777;
}

QByteArray Read(const QString& path)
{
    QFile f(path);
    // A marker instead of an empty array, so a missing file never passes for one whose content was
    // emptied.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& bytes, unsigned mode)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ::chmod(path.toUtf8().constData(), mode);
}

// Restores the process's umask after a test that widens it.
struct Umask {
    mode_t old;
    // umask returns the previous mask, kept for the destructor to put back.
    explicit Umask(mode_t m) : old(::umask(m)) {}
    ~Umask() { ::umask(old); }
};

}  // namespace

TEST(PrivateFile, ModeIsPrivateOrTheExistingStricterOne)
{
    Umask open(0);  // what the file gets must not depend on the user's umask
    QTemporaryDir dir;
    const struct {
        int existing;  // -1: no file yet
        unsigned written;
    } cases[] = {{-1, 0600}, {0644, 0600}, {0666, 0600}, {0640, 0600}, {0600, 0600}, {0400, 0400}};
    for (const auto& c : cases) {
        const QString path = dir.path() + "/snapwell.ini";
        QFile::remove(path);
        if (c.existing >= 0)
            Write(path, "old", static_cast<unsigned>(c.existing));
        // An Error that tests false means success.
        ASSERT_FALSE(WritePrivateFile(path.toStdString(), "new\r\n")) << c.existing;
        EXPECT_EQ(Read(path), "new\r\n");
        EXPECT_EQ(ModeOf(path), c.written) << std::oct << c.existing;
    }
    // Only the target remains, with Hidden included, so no temporary file was left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"snapwell.ini"});
}

TEST(PrivateFile, LinkIsFollowedAndFailureLeavesTheOldFile)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("dotfiles");
    const QString target = dir.path() + "/dotfiles/snapwell.ini";
    const QString link = dir.path() + "/snapwell.ini";
    Write(target, "old", 0644);
    ASSERT_TRUE(QFile::link("dotfiles/snapwell.ini", link));  // relative, as users make them
    ASSERT_FALSE(WritePrivateFile(link.toStdString(), "new"));
    // The link is still a link, not a plain file written in its place.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(ModeOf(target), 0600u);

    // A folder that cannot take the file: an error, nothing left behind.
    const QString blocked = dir.path() + "/dotfiles/snapwell.ini/x.ini";
    // The path fails because snapwell.ini is a file, not a folder.
    const Error e = WritePrivateFile(blocked.toStdString(), "x");
    EXPECT_TRUE(e);
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(QDir(dir.path() + "/dotfiles").entryList(QDir::Files | QDir::Hidden), QStringList{"snapwell.ini"});
}
