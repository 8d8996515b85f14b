// Test main for tests that use Qt: an offscreen QApplication, and a
// private HOME and XDG folders so no test touches the user's files
// (the trash, the key file, ~/.config).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>

extern "C" const char* __asan_default_options()
{
    // Leaks are reported (a window or job left behind fails its test). The
    // leak scan reads a garbage block of dynamic TLS on this glibc once a
    // plugin with TLS is loaded (the print tests) and crashes; not
    // intercepting __tls_get_addr avoids it.
    return "intercept_tls_get_addr=0";
}

// libheif's HEVC encoder (x265), used by the tests to write HEIC files,
// keeps a few blocks of its own until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libx265.so\n";
}

namespace {

// The leak scan cannot see a window left behind: QApplication lists every
// widget, so none is unreachable. Each case must end with no widget alive
// (once deferred deletes have run); the run fails naming the case.
class WindowsLeftBehind : public ::testing::EmptyTestEventListener {
public:
    bool Found() const { return m_found; }

private:
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        // A window's deletion may post the deletion of another.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QWidgetList alive = QApplication::allWidgets();
        QStringList names;
        for (QWidget* w : alive)
            if (!m_seen.contains(w) && w->isWindow())
                names << QStringLiteral("%1 \"%2\"").arg(w->metaObject()->className(), w->objectName());
        m_seen = QSet<QWidget*>(alive.begin(), alive.end());
        if (names.isEmpty())
            return;
        m_found = true;
        std::fprintf(stderr, "%s.%s left %lld window(s) behind: %s\n", info.test_suite_name(), info.name(),
                     static_cast<long long>(names.size()), qPrintable(names.join(QStringLiteral(", "))));
    }

    QSet<QWidget*> m_seen;
    bool m_found = false;
};

}  // namespace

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
    auto* windowsLeft = new WindowsLeftBehind;  // owned by gtest
    ::testing::UnitTest::GetInstance()->listeners().Append(windowsLeft);
    const int failed = RUN_ALL_TESTS();
    return failed != 0 || windowsLeft->Found() ? 1 : 0;
}
