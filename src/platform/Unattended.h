#pragma once

#include <QString>

#include "platform/ProgramExit.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"

// Services for runs with nobody at the screen (benchmarks, the screenshot
// tool): no dialog waits, no program is started, nothing ends the process.
namespace snapwell {

class UnattendedPrompter final : public Prompter {
public:
    // Message boxes get OK where that is the only button, else the answer
    // that changes nothing (Cancel, No, Abort), or `okCancel` for OK/Cancel.
    // Input boxes get `inputText` (Cancel when it is null).
    Answer Message(const QString& text, const QString& title, Buttons buttons, Icon icon,
                   std::optional<Answer> defaultButton) override;
    InputAnswer Input(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString BrowseFolder(const QString&, const QString&) override { return {}; }

    Answer okCancel = Answer::Cancel;
    QString inputText;      // null: Cancel
    bool logToStderr = false;  // print each text, to see what a run was asked
    int messages = 0;       // message boxes shown
};

class NoShell final : public Shell {
public:
    bool Open(const QString&) override { return false; }
    bool OpenWithVerb(const QString&, const QString&) override { return false; }
    bool OpenFileManager(const QString&) override { return false; }
};

class NoExit final : public ProgramExit {
public:
    void EndNow(int) override {}
};

}  // namespace snapwell
