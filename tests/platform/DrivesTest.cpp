/*
 * Tests how program paths (a drive letter and backslashes) map to host paths under root folders
 * assigned to each letter, and back again. It also covers building a Drives from environment
 * variables, finding camera media through an injected sysfs tree, mount table and desktop
 * camera-mount folder, and locating the program's Windows directory. Each test sets the
 * environment variables it needs and unsets them before it ends. Static asserts at the end check
 * that program paths and host paths never convert into each other implicitly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/Environment.h"

using namespace snapwell;

TEST(Drives, ProgramToHostAndBack)
{
    QTemporaryDir tmp;
    const std::string root = tmp.path().toStdString();
    QDir(tmp.path()).mkpath("home/ann/Pics");
    QDir(tmp.path()).mkpath("card");
    // C and D have overlapping roots (D's root contains C's) so that the reverse mapping has to
    // choose the longest match. Z maps to the host root.
    Drives d({{'C', root + "/home/ann"}, {'A', root + "/card"}, {'Z', "/"}, {'D', root + "/home"}});

    struct Case {
        const char* program;
        std::string host;
    } cases[] = {
        {"C:\\Pics\\a.jpg", root + "/home/ann/Pics/a.jpg"},
        {"c:\\Pics\\", root + "/home/ann/Pics/"},
        {"C:\\", root + "/home/ann/"},
        {"A:", root + "/card/"},
        {"Z:\\etc\\hosts", "/etc/hosts"},
        {"Z:\\", "/"},
    };
    for (const auto& c : cases) {
        auto h = d.ToHost(c.program);
        ASSERT_TRUE(h.ok()) << c.program;
        EXPECT_EQ(h->str(), c.host) << c.program;
    }
    // Turns the optional ProgramPath into an optional string, so each check can compare against a
    // literal or nullopt.
    const auto program = [&](const std::string& host) -> std::optional<std::string> {
        const auto p = d.ToProgram(HostPath(host));
        return p ? std::optional<std::string>(p->str()) : std::nullopt;
    };
    // The longest matching root wins: ~/ann is C:, not D:\ann.
    EXPECT_EQ(program(root + "/home/ann/Pics/a.jpg"), "C:\\Pics\\a.jpg");
    // "bob" lies only under D's root, so the shorter root is used when no longer one matches.
    EXPECT_EQ(program(root + "/home/bob"), "D:\\bob");
    // A root folder named without a trailing slash still maps to the drive with its backslash.
    EXPECT_EQ(program(root + "/home/ann"), "C:\\");
    EXPECT_EQ(program(root + "/home/ann/Pics/"), "C:\\Pics\\");
    EXPECT_EQ(program("/usr/share"), "Z:\\usr\\share");
    // A backslash inside a host file name has no program form, so no path comes back.
    EXPECT_EQ(program(root + "/home/ann/odd\\name"), std::nullopt);
}

TEST(Drives, NotReadyAndBadPaths)
{
    QTemporaryDir tmp;
    Drives d({{'C', tmp.path().toStdString()}, {'A', tmp.path().toStdString() + "/missing"}});
    // A letter whose root folder is missing gets the same error number as a letter that was never
    // mapped. A path without a drive letter gets another number.
    EXPECT_EQ(d.ToHost("A:\\x.jpg").error().number, 71);  // root missing
    EXPECT_EQ(d.ToHost("Q:\\x.jpg").error().number, 71);  // unmapped letter
    EXPECT_EQ(d.ToHost("Pics\\x.jpg").error().number, 52);
    EXPECT_FALSE(d.IsReady('A'));
    EXPECT_TRUE(d.IsReady('c'));
}

TEST(Drives, EnvironmentMapAndFloppy)
{
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath("floppy");
    // SNAPWELL_DRIVES lists letter=root pairs separated by semicolons. The lower-case "d" still
    // becomes drive D, and Letters comes back in alphabetical order.
    qputenv("SNAPWELL_DRIVES", ("A=" + tmp.path() + "/floppy;C=" + tmp.path() + ";d=/tmp").toUtf8());
    Drives d = Drives::FromEnvironment();
    EXPECT_EQ(d.Letters(), (std::vector<char>{'A', 'C', 'D'}));
    EXPECT_EQ(d.Root('A'), tmp.path().toStdString() + "/floppy");
    qunsetenv("SNAPWELL_DRIVES");

    qputenv("SNAPWELL_FLOPPY", (tmp.path() + "/floppy").toUtf8());
    // Without SNAPWELL_DRIVES, the defaults give A the SNAPWELL_FLOPPY folder, C the home folder
    // and Z the host root.
    Drives def = Drives::FromEnvironment();
    EXPECT_EQ(def.Root('A'), tmp.path().toStdString() + "/floppy");
    EXPECT_EQ(def.Root('C'), QDir::homePath().toStdString());
    EXPECT_EQ(def.Root('Z'), "/");
    qunsetenv("SNAPWELL_FLOPPY");
}

TEST(Environment, WindowsDirectoryFromWinDirOrXdgConfig)
{
    QTemporaryDir tmp;
    // A trailing slash on WINDIR is dropped, and the folder is created if it is missing.
    qputenv("WINDIR", (tmp.path() + "/win/").toUtf8());
    EXPECT_EQ(WindowsDirectoryHost(), tmp.path() + "/win");
    EXPECT_TRUE(QDir(tmp.path() + "/win").exists());
    qunsetenv("WINDIR");
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    // With WINDIR unset, a "snapwell" folder under XDG_CONFIG_HOME is used instead. The old value
    // is put back afterwards.
    qputenv("XDG_CONFIG_HOME", (tmp.path() + "/cfg").toUtf8());
    EXPECT_EQ(WindowsDirectoryHost(), tmp.path() + "/cfg/snapwell");
    EXPECT_TRUE(QDir(tmp.path() + "/cfg/snapwell").exists());
    qputenv("XDG_CONFIG_HOME", old);
}

TEST(Drives, CameraMountOfTheDesktopAndMountTableDetails)
{
    QTemporaryDir tmp;
    const QString root = tmp.path();
    // The sources are injected: a fake sysfs tree in which sdc is flagged removable and has a
    // partition sdc1, a folder of desktop camera mounts, and the mount table as text.
    MediaSources s;
    s.sysRoot = (root + "/sys").toStdString();
    s.gvfsFolder = (root + "/gvfs").toStdString();
    QDir(root).mkpath("sys/block/sdc/sdc1");
    QFile removable(root + "/sys/block/sdc/removable");
    ASSERT_TRUE(removable.open(QIODevice::WriteOnly));
    removable.write("1\n");
    removable.close();
    QDir(root).mkpath("card one");
    QDir(root).mkpath("gvfs/gphoto2:host=Canon_Inc._EOS_400D,port=usb%3A001%2C005/DCIM/100CANON");
    // The card mounted twice (a bind mount), its name escaped; the root file system never counts.
    s.mountTable = "/dev/sdc1 " + root.toStdString() + "/card\\040one vfat rw 0 0\n" +
                   "/dev/sdc1 " + root.toStdString() + "/again vfat rw 0 0\n" +
                   "/dev/sdc1 / ext4 rw 0 0\n";

    const auto media = Drives::FindCameraMedia(s);
    // Only one of sdc1's mount points comes back, with "\\040" decoded to a space. Together with
    // the gphoto2 folder that makes two media.
    ASSERT_EQ(media.size(), 2u);
    std::vector<std::string> roots{media[0].root, media[1].root};
    // The order of the media found is not fixed, so the roots are sorted before comparing.
    std::sort(roots.begin(), roots.end());
    EXPECT_EQ(roots, (std::vector<std::string>{
                         (root + "/card one").toStdString(),
                         (root + "/gvfs/gphoto2:host=Canon_Inc._EOS_400D,port=usb%3A001%2C005").toStdString()}));
    const auto camera = std::find_if(media.begin(), media.end(), [](const CameraMedium& m) {
        return m.root.find("gphoto2") != std::string::npos;
    });
    // The label is the host= part of the gphoto2 folder name.
    EXPECT_EQ(camera->label, "Canon_Inc._EOS_400D");

    // $SNAPWELL_FLOPPY wins over every medium found.
    qputenv("SNAPWELL_FLOPPY", (root + "/card one").toUtf8());
    const Drives fixed = Drives::FromEnvironment(s);
    // With the floppy variable set, only A is a medium drive, named after its folder, and B stays
    // unmapped. Without it, the two media found take A and B.
    EXPECT_EQ(fixed.MediumDrives(), std::vector<char>{'A'});
    EXPECT_EQ(fixed.MediumName('A'), "card one");
    EXPECT_TRUE(fixed.Root('B').empty());
    qunsetenv("SNAPWELL_FLOPPY");
    const Drives found = Drives::FromEnvironment(s);
    EXPECT_EQ(found.MediumDrives(), (std::vector<char>{'A', 'B'}));
}

// Program paths and host paths never turn into each other by accident: a
// host path handed to the file system, which speaks program paths, or text
// taken for a host path does not compile.
static_assert(!std::is_convertible_v<HostPath, ProgramPath>);
static_assert(!std::is_convertible_v<ProgramPath, HostPath>);
static_assert(!std::is_convertible_v<std::string, HostPath>);
static_assert(!std::is_convertible_v<HostPath, std::string>);
// Text converts implicitly only into a ProgramPath, so the string literals in these tests act as
// program paths.
static_assert(std::is_convertible_v<std::string, ProgramPath>);
// FileSystem::Exists accepts only a ProgramPath; passing a HostPath fails to compile.
static_assert(!std::is_invocable_v<decltype(&FileSystem::Exists), const FileSystem&, const HostPath&>);
static_assert(std::is_invocable_v<decltype(&FileSystem::Exists), const FileSystem&, const ProgramPath&>);
