// Test main for tests that use Qt: an offscreen QApplication, and a
// private HOME and XDG folders so no test touches the user's files
// (the trash, the key file, ~/.config).
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" const char* __asan_default_options()
{
    // Leaks are reported (a window or job left behind fails its test). The
    // leak scan reads a garbage block of dynamic TLS on this glibc once a
    // plugin with TLS is loaded (the print tests) and crashes; not
    // intercepting __tls_get_addr avoids it.
    return "intercept_tls_get_addr=0";
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    home.setAutoRemove(true);
    const QString h = home.path();
    QDir(h).mkpath(".config");
    QDir(h).mkpath(".local/share");
    qputenv("HOME", h.toUtf8());
    qputenv("XDG_CONFIG_HOME", (h + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (h + "/.local/share").toUtf8());
    qputenv("XDG_CACHE_HOME", (h + "/.cache").toUtf8());
    QDir(h).mkpath("runtime");
    QFile::setPermissions(h + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (h + "/runtime").toUtf8());
    qunsetenv("WINDIR");
    qunsetenv("SNAPWELL_DRIVES");
    qunsetenv("SNAPWELL_FLOPPY");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
