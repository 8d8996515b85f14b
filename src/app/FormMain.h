#pragma once

#include <memory>
#include <stdexcept>

#include <QMainWindow>

#include "app/MainArtwork.h"
#include "app/MainWindowLogic.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QScreen;

namespace snapwell {

class AppContext;
class HelpIcon;
class HotSpot;
class JobThread;

// Thrown while opening the transfer window when the mailer's socket
// component cannot work on this system.
struct SocketComponentMissing : std::runtime_error {
    SocketComponentMissing() : std::runtime_error("socket component missing") {}
};

// The hub: loading it is the program's start-up.
class FormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FormMain(AppContext& ctx);
    ~FormMain() override;

    // Chooses the large-fonts layout from the screen's horizontal dots per inch.
    void LargeFontsCheck(int logicalDpi);
    // The screen's real dots per inch: font DPI times the device pixel ratio.
    static int ScreenDotsPerInch(const QScreen* screen);
    const MainLayout& layoutInUse() const { return m_layout; }
    // The start-up's clean-up of the pictures folder is still at work (tests).
    bool StaleCopiesRunning() const { return m_staleCopies != nullptr; }

    // Hover handler, position in pixels on the window's surface.
    void Form_MouseMove(const QPointF& pos);

    // The windows the three picture buttons open. Each returns false when
    // the window closed itself while loading; failures are thrown
    // (ErrorException with the error number, SocketComponentMissing).
    virtual bool OpenFloppyWindow();
    virtual void OpenOrganizer();
    virtual void OpenTransferWindow();

public slots:
    void lbl_buttonFloppy_Click();
    void lbl_buttonOrganize_Click();
    void lbl_buttonInternet_Click();
    void lbl_buttonAbout_Click();
    void mnuOptions_Click();
    void HelpTips_View_Click();
    void comCheckUpdate_Click();
    void QuitProgram_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void ApplyLayout();
    void ShowOwnerLine();
    // The owner line from the settings as they are now.
    void UpdateOwnerLine();
    void StartUp();
    void ReportStartupProblem(const QString& text);
    void OpenWeb(const QString& address);

    AppContext& ctx;
    MainLayout m_layout = MainLayout::Normal();
    QString m_ownerLine;  // FrontPageInfo's caption, before eliding
    std::unique_ptr<JobThread> m_staleCopies;  // start-up: a killed import's temporaries going
    QWidget* m_canvas = nullptr; // the drawn main page holding every control below

    HotSpot* lbl_buttonFloppy = nullptr; // "Copy from Floppy (Ctrl+F)": opens the import window
    HotSpot* lbl_buttonOrganize = nullptr; // "View Edit Organize (Ctrl+V)": opens the organizer
    HotSpot* lbl_buttonInternet = nullptr; // "Transfer Via the Internet (Ctrl+T)": opens the transfer window
    HotSpot* lbl_buttonAbout = nullptr; // "About this Program"
    QFrame* line_OverFloppy = nullptr; // underline shown while the pointer is over the import button
    QFrame* line_OverOrganize = nullptr; // underline shown while the pointer is over the organizer button
    QFrame* line_OverInternet = nullptr; // underline shown while the pointer is over the transfer button
    QLabel* Label1 = nullptr; // welcome text
    QLabel* FrontPageInfo = nullptr; // what the button under the pointer does
    HelpIcon* HelpTips_View = nullptr; // opens a tip
    QPushButton* comCheckUpdate = nullptr; // "Check for Program Update"
    QPushButton* QuitProgram = nullptr; // "e x i t"
};

}  // namespace snapwell
