#pragma once

#include <optional>

#include <QString>

// Every message box, input box and folder-browse dialog goes through this
// interface: production shows Qt dialogs, tests script the answers.
namespace snapwell {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Question, Exclamation, Information, Critical };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct InputAnswer {
    bool accepted = false;  // false = Cancel (the text is then empty)
    QString text;
};

class Prompter {
public:
    virtual ~Prompter() = default;

    // A modal message box. `defaultButton` is the answer of Enter; the
    // first button when not given. An empty title shows the program's name.
    virtual Answer Message(const QString& text, const QString& title = {}, Buttons buttons = Buttons::Ok,
                           Icon icon = Icon::None, std::optional<Answer> defaultButton = std::nullopt) = 0;

    // An input box; Cancel gives accepted = false and an empty text.
    virtual InputAnswer Input(const QString& prompt, const QString& title = {}, const QString& defaultText = {}) = 0;

    // A folder-browse dialog starting at a host folder; empty = cancelled.
    // Returns a host folder.
    virtual QString BrowseFolder(const QString& title, const QString& startHostFolder = {}) = 0;
};

// Production: QMessageBox / QInputDialog / QFileDialog.
class QtPrompter final : public Prompter {
public:
    Answer Message(const QString& text, const QString& title, Buttons buttons, Icon icon,
                   std::optional<Answer> defaultButton) override;
    InputAnswer Input(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString BrowseFolder(const QString& title, const QString& startHostFolder) override;
};

}  // namespace snapwell
