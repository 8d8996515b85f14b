/*
 * Shows Qt dialogs for prompts, parented to the active window. Message turns the Buttons and Icon
 * choices into a QMessageBox, picks a default, adds keyboard mnemonics, and maps the pressed
 * button back to an Answer. Input and BrowseFolder wrap Qt's static text and folder dialogs.
 */
#include "platform/Prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace snapwell {

namespace {

// Values outside the enum fall through to Ok.
QMessageBox::StandardButton ToStd(Answer a)
{
    switch (a) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Ignore: return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

// Any button code not listed, including ones the box returns when closed another way, becomes
// Cancel.
Answer FromStd(int b)
{
    switch (b) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Ignore: return Answer::Ignore;
    case QMessageBox::Ok: return Answer::Ok;
    default: return Answer::Cancel;
    }
}

}  // namespace

Answer QtPrompter::Message(const QString& text, const QString& title, Buttons buttons, Icon icon,
                           std::optional<Answer> defaultButton)
{
    QMessageBox box(QApplication::activeWindow());
    // An empty title shows "SNAPWELL".
    box.setWindowTitle(title.isEmpty() ? QStringLiteral("SNAPWELL") : title);
    // CRLF pairs become single line feeds so each break shows once.
    box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    QMessageBox::StandardButtons std;
    // With no default from the caller, the first button of the set is the default: Ok, Yes, Retry
    // or Abort.
    Answer first = Answer::Ok;
    switch (buttons) {
    case Buttons::Ok: std = QMessageBox::Ok; first = Answer::Ok; break;
    case Buttons::OkCancel: std = QMessageBox::Ok | QMessageBox::Cancel; first = Answer::Ok; break;
    case Buttons::YesNo: std = QMessageBox::Yes | QMessageBox::No; first = Answer::Yes; break;
    case Buttons::YesNoCancel: std = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; first = Answer::Yes; break;
    case Buttons::RetryCancel: std = QMessageBox::Retry | QMessageBox::Cancel; first = Answer::Retry; break;
    case Buttons::AbortRetryIgnore:
        std = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        first = Answer::Abort;
        break;
    }
    box.setStandardButtons(std);
    box.setDefaultButton(ToStd(defaultButton.value_or(first)));
    // Keyboard users answer with Alt+Y / Alt+N.
    if (auto* b = box.button(QMessageBox::Yes))
        b->setText(QObject::tr("&Yes"));
    if (auto* b = box.button(QMessageBox::No))
        b->setText(QObject::tr("&No"));
    if (auto* b = box.button(QMessageBox::Retry))
        b->setText(QObject::tr("&Retry"));
    const int r = box.exec();
    // A box with only Ok answers Ok however it was closed, Escape included.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return FromStd(r);
}

InputAnswer QtPrompter::Input(const QString& prompt, const QString& title, const QString& defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(),
                                               title.isEmpty() ? QStringLiteral("SNAPWELL") : title,
                                               QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                                               QLineEdit::Normal, defaultText, &ok);
    // A cancelled dialog gives false with empty text, so callers can tell cancelling from an empty
    // entry.
    return ok ? InputAnswer{true, text} : InputAnswer{false, {}};
}

QString QtPrompter::BrowseFolder(const QString& title, const QString& startHostFolder)
{
    // Qt returns an empty string when the user cancels, and only folders are shown.
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, startHostFolder,
                                             QFileDialog::ShowDirsOnly);
}

}  // namespace snapwell
