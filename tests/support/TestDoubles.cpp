/*
 * Implements the scripted prompter and the per-test world. The prompter records each dialog, then
 * takes the front of that kind's queue. The world maps a temporary folder to drives, builds an
 * AppContext over the doubles and can fill in settings. TestWorld makes its folders and WINDIR
 * before the context, and ends the context before unsetting WINDIR.
 */
#include "support/TestDoubles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace snapwell::test {

Answer ScriptedPrompter::Message(const QString& text, const QString& title, Buttons buttons, Icon icon,
                                 std::optional<Answer> defaultButton)
{
    m_calls.push_back({PromptCall::Message, text, title, buttons, icon, defaultButton, {}});
    // A queued answer is returned whatever the buttons, even one they do not offer.
    if (!m_answers.empty()) {
        const Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    // With the queue empty, only an Ok-only box passes; every other set fails the test and returns
    // its declining button, e.g. YesNoCancel gives No.
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::OkCancel: ADD_FAILURE() << "unexpected dialog: " << text.toStdString(); return Answer::Cancel;
    case Buttons::YesNo:
    case Buttons::YesNoCancel: ADD_FAILURE() << "unexpected question: " << text.toStdString(); return Answer::No;
    case Buttons::RetryCancel: ADD_FAILURE() << "unexpected question: " << text.toStdString(); return Answer::Cancel;
    case Buttons::AbortRetryIgnore: ADD_FAILURE() << "unexpected question: " << text.toStdString(); return Answer::Abort;
    }
    return Answer::Cancel;
}

InputAnswer ScriptedPrompter::Input(const QString& prompt, const QString& title, const QString& defaultText)
{
    m_calls.push_back({PromptCall::Input, prompt, title, Buttons::OkCancel, Icon::None, std::nullopt, defaultText});
    if (m_inputs.empty()) {
        ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
        return {false, {}};
    }
    InputAnswer a = m_inputs.front();
    m_inputs.pop_front();
    // A declined input reports empty text even if text was queued with it.
    if (!a.accepted)
        a.text.clear();
    return a;
}

QString ScriptedPrompter::BrowseFolder(const QString& title, const QString& startHostFolder)
{
    // The title fills both text and title, and the start folder is kept as defaultText.
    m_calls.push_back({PromptCall::Browse, title, title, Buttons::OkCancel, Icon::None, std::nullopt, startHostFolder});
    if (m_browses.empty()) {
        ADD_FAILURE() << "unexpected folder dialog: " << title.toStdString();
        return {};
    }
    QString f = m_browses.front();
    m_browses.pop_front();
    return f;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const auto& c : m_calls)
        out << c.text;
    return out;
}

TestWorld::TestWorld()
{
    QDir root(m_dir.path());
    root.mkpath("c");
    root.mkpath("a");
    root.mkpath("windows");
    // Z: maps to the host root "/".
    std::map<char, std::string> map{{'A', HostA().toStdString()}, {'C', HostC().toStdString()}, {'Z', "/"}};
    qputenv("WINDIR", WinDir().toUtf8());
    ctx = std::make_unique<AppContext>(prompter, shell, exit, Drives(map));
    ctx->WindowsDirectory = WinDir();
}

TestWorld::~TestWorld()
{
    // Resetting here ends the context before the temporary folder is removed; that folder is
    // declared after ctx, so it would otherwise be destroyed first.
    ctx.reset();
    qunsetenv("WINDIR");
}

void TestWorld::WriteFile(const QString& relPath, const QByteArray& bytes) const
{
    const QString path = Root() + "/" + relPath;
    // Missing parent folders are made first, so nested paths such as "c/Pics/a.jpg" work.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    f.write(bytes);
}

void TestWorld::UseStandardSettings()
{
    QDir(HostC()).mkpath("Pics");
    auto& s = ctx->settings;
    s.VersionTag = "1.964";
    s.PicturesDrive = "C:\\";
    s.PicturesLocation = "C:\\Pics\\";
    s.UserName = "Ann Example";
    s.UserEmail = "ann@example.test";
    s.SmtpServer = "127.0.0.1";
    s.FtpAddress = "127.0.0.1";
    s.FtpUserName = "ann";
    s.FtpPassword = "secret";
    s.WebSiteAddress = "http://example.test/~ann/";
}

}  // namespace snapwell::test
