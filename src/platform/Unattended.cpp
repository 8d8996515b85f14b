/*
 * Scripted answers for a prompter nobody watches: each message is counted and may be logged, and
 * each box gets a fixed answer that needs no one at the screen.
 */
#include "platform/Unattended.h"

#include <cstdio>

namespace snapwell {

Answer UnattendedPrompter::Message(const QString& text, const QString&, Buttons buttons, Icon,
                                   std::optional<Answer>)
{
    ++messages;
    if (logToStderr)
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::OkCancel: return okCancel;
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::No;
    case Buttons::RetryCancel: return Answer::Cancel;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    }
    return Answer::Cancel;
}

InputAnswer UnattendedPrompter::Input(const QString& prompt, const QString&, const QString&)
{
    if (logToStderr)
        std::fprintf(stderr, "input: %s\n", qPrintable(prompt));
    // Only a null text cancels; an empty but non-null text is accepted as empty input.
    if (inputText.isNull())
        return {false, {}};
    return {true, inputText};
}

}  // namespace snapwell
