#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QTemporaryDir>

#include "app/AppContext.h"
#include "platform/ProgramExit.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"

namespace snapwell::test {

// One dialog the program showed.
struct PromptCall {
    enum Kind { Message, Input, Browse } kind = Message;
    QString text;
    QString title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    std::optional<Answer> defaultButton;
    QString defaultText;  // input boxes
};

// Records every dialog and answers from a queue. A dialog with no queued
// answer fails the running test (ADD_FAILURE) and answers Cancel/No/Ok, so
// an unexpected dialog never blocks. Ok-only message boxes need no queued
// answer (they have only one): they are answered Ok automatically.
class ScriptedPrompter final : public Prompter {
public:
    void QueueAnswer(Answer a) { m_answers.push_back(a); }
    void QueueInput(const QString& text, bool accepted = true) { m_inputs.push_back({accepted, text}); }
    void QueueBrowse(const QString& hostFolder) { m_browses.push_back(hostFolder); }

    Answer Message(const QString& text, const QString& title, Buttons buttons, Icon icon,
                   std::optional<Answer> defaultButton) override;
    InputAnswer Input(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString BrowseFolder(const QString& title, const QString& startHostFolder) override;

    const std::vector<PromptCall>& calls() const { return m_calls; }
    QStringList texts() const;  // texts of all calls, in order
    QString LastText() const { return m_calls.empty() ? QString() : m_calls.back().text; }
    void Clear() { m_calls.clear(); }
    // Queued answers nobody used (a test usually expects none left).
    std::size_t Pending() const { return m_answers.size() + m_inputs.size() + m_browses.size(); }

private:
    std::vector<PromptCall> m_calls;
    std::deque<Answer> m_answers;
    std::deque<InputAnswer> m_inputs;
    std::deque<QString> m_browses;
};

class RecordingShell final : public Shell {
public:
    struct Call {
        QString kind;  // "open", "verb:edit", "verb:play", "filemanager"
        QString target;
    };
    bool Open(const QString& target) override { m_calls.push_back({"open", target}); return result; }
    bool OpenWithVerb(const QString& p, const QString& verb) override { m_calls.push_back({"verb:" + verb, p}); return result; }
    bool OpenFileManager(const QString& f) override { m_calls.push_back({"filemanager", f}); return result; }
    const std::vector<Call>& calls() const { return m_calls; }
    bool result = true;

private:
    std::vector<Call> m_calls;
};

class RecordingExit final : public ProgramExit {
public:
    void EndNow(int code) override { ++count; lastCode = code; }
    int count = 0;
    int lastCode = -1;
};

// A private world for one window test: a temporary folder with drives
// C: (folder "c"), A: (folder "a") and Z:, a WINDIR folder, and an
// AppContext wired to scripted doubles.
class TestWorld {
public:
    TestWorld();
    ~TestWorld();

    QString Root() const { return m_dir.path(); }
    QString HostC() const { return Root() + "/c"; }
    QString HostA() const { return Root() + "/a"; }
    QString WinDir() const { return Root() + "/windows"; }

    // Write a file (host path relative to Root()) with the given bytes.
    void WriteFile(const QString& relPath, const QByteArray& bytes = "x") const;
    // Fill AppSettings with a complete, valid user whose pictures folder is C:\Pics\.
    void UseStandardSettings();

    ScriptedPrompter prompter;
    RecordingShell shell;
    RecordingExit exit;
    std::unique_ptr<AppContext> ctx;

private:
    QTemporaryDir m_dir;
};

}  // namespace snapwell::test
