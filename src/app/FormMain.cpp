/*
 * Builds and runs the program's main window: a drawn canvas with hot spots over the pictured
 * buttons, hover underlines, a welcome text, an owner line and a menu bar, and then runs the
 * start-up work. The constructor's order matters: controls, then menus, then ApplyLayout, which
 * places everything from m_layout and sizes the window with the menu bar's height, and last
 * StartUp, which loads settings and may swap to the compact layout. Mouse moves over the canvas,
 * and over the hot spots through the event filter, go to Form_MouseMove, which shows at most one
 * underline. Each picture-button click wraps its Open method and turns thrown errors into
 * messages.
 */
#include "app/FormMain.h"

#include <iterator>

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "app/AppContext.h"
#include "app/FormAbout.h"
#include "app/FormOptions.h"
#include "import/FormFloppy.h"
#include "web/FormXfer.h"
#include "app/LoadSettings.h"
#include "app/SettingsStore.h"
#include "app/frmTip.h"
#include "organize/FormView.h"
#include "common/Error.h"
#include "Version.h"
#include "common/ErrorMessages.h"
#include "common/ErrorNumbers.h"
#include "platform/Environment.h"
#include "platform/Job.h"
#include "platform/PrivateFile.h"
#include "platform/StaleCopiesJob.h"
#include "widgets/HelpIcon.h"
#include "widgets/HotSpot.h"
#include "platform/QtText.h"

namespace snapwell {

namespace {

// The window's surface: our background drawing, repainted for the layout in use.
class MainCanvas : public QWidget {
public:
    // Holds a pointer to the form's layout, not a copy, so after LargeFontsCheck replaces m_layout
    // the next repaint draws the compact background; mouse tracking makes moves arrive without a
    // button held, which the hover underlines need.
    MainCanvas(FormMain* form, const MainLayout* layout) : QWidget(form), m_form(form), m_layout(layout)
    {
        setObjectName(QStringLiteral("MainCanvas"));
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        PaintMainBackground(p, *m_layout);
    }
    // Positions arrive in canvas pixels, the coordinates Form_MouseMove expects.
    void mouseMoveEvent(QMouseEvent* e) override { m_form->Form_MouseMove(e->position()); }
    // Leaving the canvas reports a point off the surface, so the hover test runs for a position
    // outside every drawn button.
    void leaveEvent(QEvent*) override { m_form->Form_MouseMove(QPointF(-1, -1)); }

private:
    FormMain* m_form;
    const MainLayout* m_layout;
};

}  // namespace

// The controls must exist before the menus and ApplyLayout use them, and StartUp comes last
// because loading settings shows this window or ends the program.
FormMain::FormMain(AppContext& context) : ctx(context)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Ruruvoz Ezizir Adevur"));
    BuildControls();
    BuildMenus();
    ApplyLayout();
    // The context calls this when settings are reread elsewhere, so the owner line follows the
    // current settings without reopening the window.
    ctx.SettingsReread = [this] { UpdateOwnerLine(); };
    StartUp();
}

FormMain::~FormMain()
{
    // The callback captures this, so it is cleared before the window goes; a start-up clean-up
    // still running is handed to JobThread::Abandon.
    ctx.SettingsReread = nullptr;
    if (m_staleCopies)
        JobThread::Abandon(std::move(m_staleCopies));
}

void FormMain::BuildControls()
{
    // Every control below is a child of the canvas, so their geometries are canvas coordinates.
    m_canvas = new MainCanvas(this, &m_layout);
    setCentralWidget(m_canvas);

    // One row per hot spot gives its member, object name, tooltip and the slot its Click signal
    // runs.
    const struct {
        HotSpot** spot;
        const char* name;
        const char* tip;
        void (FormMain::*slot)();
    } spots[] = {
        {&lbl_buttonFloppy, "lbl_buttonFloppy", "Copy from Floppy (Ctrl+F)", &FormMain::lbl_buttonFloppy_Click},
        {&lbl_buttonOrganize, "lbl_buttonOrganize", "View Edit Organize (Ctrl+V)", &FormMain::lbl_buttonOrganize_Click},
        {&lbl_buttonInternet, "lbl_buttonInternet", "Transfer Via the Internet (Ctrl+T)", &FormMain::lbl_buttonInternet_Click},
        {&lbl_buttonAbout, "lbl_buttonAbout", "About this Program", &FormMain::lbl_buttonAbout_Click},
    };
    for (const auto& s : spots) {
        auto* spot = new HotSpot(m_canvas);
        spot->setObjectName(QString::fromLatin1(s.name));
        spot->setAttribute(Qt::WA_TranslucentBackground);
        spot->setAutoFillBackground(false);
        spot->setToolTip(QString::fromLatin1(s.tip));
        // The tip's shortcut part is cut off for the accessible name: "Copy from Floppy (Ctrl+F)"
        // gives "Copy from Floppy", while "About this Program" has no " (" and is kept whole.
        spot->setAccessibleName(QString::fromLatin1(s.tip).section(QStringLiteral(" ("), 0, 0));
        spot->setCursor(Qt::PointingHandCursor);
        spot->setMouseTracking(true);
        // The spot, not the canvas, receives mouse moves over it, so the filter forwards them to
        // the hover logic.
        spot->installEventFilter(this);
        connect(spot, &HotSpot::Click, this, s.slot);
        *s.spot = spot;
    }

    const struct {
        QFrame** line;
        const char* name;
    } lines[] = {
        {&line_OverFloppy, "line_OverFloppy"},
        {&line_OverOrganize, "line_OverOrganize"},
        {&line_OverInternet, "line_OverInternet"},
    };
    for (const auto& l : lines) {
        auto* line = new QFrame(m_canvas);
        line->setObjectName(QString::fromLatin1(l.name));
        line->setFrameShape(QFrame::NoFrame);
        line->setAutoFillBackground(true);
        QPalette pal = line->palette();
        pal.setColor(QPalette::Window, QColor(0xff, 0x9f, 0x1c));
        line->setPalette(pal);
        // Underlines let the mouse through so they never take moves or clicks from the hot spot
        // beneath, and they start hidden until a hover shows them.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->hide();
        *l.line = line;
    }

    Label1 = new QLabel(Q(main_text::kWelcomeLabel), m_canvas);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont serif(QStringLiteral("Times New Roman"));
    serif.setPointSize(12);
    Label1->setFont(serif);
    QPalette ink = Label1->palette();
    ink.setColor(QPalette::WindowText, QColor(0x1c, 0x33, 0x5c));
    Label1->setPalette(ink);

    FrontPageInfo = new QLabel(m_canvas);
    FrontPageInfo->setObjectName(QStringLiteral("FrontPageInfo"));
    // Plain text makes a user name with markup-like characters show exactly as typed.
    FrontPageInfo->setTextFormat(Qt::PlainText);
    FrontPageInfo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette grey = FrontPageInfo->palette();
    grey.setColor(QPalette::WindowText, QColor(0x3d, 0x4d, 0x66));
    FrontPageInfo->setPalette(grey);

    HelpTips_View = new HelpIcon(m_canvas);
    HelpTips_View->setObjectName(QStringLiteral("HelpTips_View"));
    HelpTips_View->setToolTip(QStringLiteral("Main Menu Tip"));
    HelpTips_View->setAccessibleName(QStringLiteral("Main Menu Tip"));
    HelpTips_View->setCursor(Qt::PointingHandCursor);
    connect(HelpTips_View, &HotSpot::Click, this, &FormMain::HelpTips_View_Click);

    comCheckUpdate = new QPushButton(QStringLiteral("Check for Program Update"), m_canvas);
    comCheckUpdate->setObjectName(QStringLiteral("comCheckUpdate"));
    connect(comCheckUpdate, &QPushButton::clicked, this, &FormMain::comCheckUpdate_Click);

    QuitProgram = new QPushButton(QStringLiteral("e x i t"), m_canvas);
    QuitProgram->setObjectName(QStringLiteral("QuitProgram"));
    QuitProgram->setAccessibleName(QStringLiteral("Exit"));
    connect(QuitProgram, &QPushButton::clicked, this, &FormMain::QuitProgram_Click);

    // Keyboard order follows the drawing: the left column, the four
    // buttons on the right, then the footer; the first command starts.
    QWidget* const order[] = {HelpTips_View, comCheckUpdate, lbl_buttonFloppy, lbl_buttonOrganize,
                              lbl_buttonInternet, lbl_buttonAbout, QuitProgram};
    // Links each widget to the next: seven widgets give six setTabOrder calls; focus starts on the
    // floppy spot though it is third in the order.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    lbl_buttonFloppy->setFocus(Qt::OtherFocusReason);
}

void FormMain::BuildMenus()
{
    // The slot parameter is auto so both member function pointers and capturing lambdas can be
    // connected; a null shortcut leaves the action without one.
    auto add = [this](QMenu* menu, const char* name, const char* caption, const char* shortcut, auto slot) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        if (shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    QMenu* mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    add(mnuFile, "mnuCopyFloppy", "&Copy from Floppy", "Ctrl+F", &FormMain::lbl_buttonFloppy_Click);
    add(mnuFile, "mnuViewEditOrg", "&View Edit Organize", "Ctrl+V", &FormMain::lbl_buttonOrganize_Click);
    add(mnuFile, "mnuTransfer", "&Transfer Via the Internet", "Ctrl+T", &FormMain::lbl_buttonInternet_Click);
    mnuFile->addSeparator();
    add(mnuFile, "mnuQuit", "&Quit", "Ctrl+Q", &FormMain::QuitProgram_Click);

    // Options is a plain action on the menu bar, with no submenu, so choosing it runs the slot at
    // once.
    QAction* mnuOptions = menuBar()->addAction(QStringLiteral("&Options"));
    mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
    connect(mnuOptions, &QAction::triggered, this, &FormMain::mnuOptions_Click);

    QMenu* mnuWebsites = menuBar()->addMenu(QStringLiteral("&Websites"));
    mnuWebsites->setObjectName(QStringLiteral("mnuWebsites"));
    add(mnuWebsites, "webAuthor", "The &Author's Home Page", nullptr, [this] { OpenWeb(ctx.web.AuthorPage); });
    add(mnuWebsites, "websnapwell", "&SNAPWELL Homepage", nullptr, [this] { OpenWeb(ctx.web.HomePage); });
    add(mnuWebsites, "webgeocities", "Free Web Page Signup at &GeoCities", nullptr,
        [this] { OpenWeb(ctx.web.FreeHostingSignup); });

    QMenu* mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    add(mnuHelp, "webHelp", "&Help", nullptr, [this] { OpenWeb(ctx.web.FaqPage); });
    add(mnuHelp, "webFAQ", "&FAQ", nullptr, [this] { OpenWeb(ctx.web.FaqPage); });
    add(mnuHelp, "mnuCheckWebUpdate", "Check for &Update", nullptr, &FormMain::comCheckUpdate_Click);
    add(mnuHelp, "mnuAbout", "&About this Program", nullptr, &FormMain::lbl_buttonAbout_Click);
}

void FormMain::ApplyLayout()
{
    const MainLayout& l = m_layout;
    lbl_buttonFloppy->setGeometry(l.buttonFloppy);
    lbl_buttonOrganize->setGeometry(l.buttonOrganize);
    lbl_buttonInternet->setGeometry(l.buttonInternet);
    lbl_buttonAbout->setGeometry(l.buttonAbout);
    line_OverFloppy->setGeometry(l.LineUnder(l.buttonFloppy));
    line_OverOrganize->setGeometry(l.LineUnder(l.buttonOrganize));
    line_OverInternet->setGeometry(l.LineUnder(l.buttonInternet));
    Label1->setGeometry(l.welcome);
    HelpTips_View->setGeometry(l.helpIcon);
    comCheckUpdate->setGeometry(l.checkUpdate);
    FrontPageInfo->setGeometry(l.frontPageInfo);
    // ShowOwnerLine runs after FrontPageInfo gets its geometry, because eliding uses the label's
    // width; each new layout therefore re-elides the line.
    ShowOwnerLine();
    QuitProgram->setGeometry(l.quit);
    m_canvas->setFixedSize(l.canvas);
    // The window's height adds the menu bar's hinted height so the canvas keeps its full size
    // below the menus.
    setFixedSize(l.canvas.width(), l.canvas.height() + menuBar()->sizeHint().height());
    // Repaints the background for the layout just applied.
    m_canvas->update();
}

void FormMain::StartUp()
{
    // Where the settings live and which version this is.
    if (ctx.WindowsDirectory.isEmpty())
        ctx.WindowsDirectory = WindowsDirectoryHost();
    // The folder is checked before LoadSettings but reported only after loading succeeds, because
    // loading is what shows this window or ends the program.
    const bool settingsFolderMissing = !QFileInfo(ctx.WindowsDirectory).isDir();
    ctx.ProgramVersion = QString::fromLatin1(kProgramVersion);
    ctx.ProgramDate = QStringLiteral("Feb. 03, 1999");

    // Temporaries of a save killed part way hold the settings: they go.
    RemoveStaleSaves(S(ctx.SettingsFilePath()));
    RemoveStaleSaves(S(ctx.ConnectionFilePath()));

    // Settings (shows this window, or ends the program on a damaged file).
    if (!LoadSettings(ctx, *this))
        return;
    if (settingsFolderMissing)
        ReportStartupProblem(QStringLiteral("SNAPWELL cannot use the folder of its settings file (") +
                             ctx.WindowsDirectory +
                             QStringLiteral("). Your options cannot be saved until that folder can be created."));

    // The pictures folder is made on first use so imports have somewhere to go.
    const std::string& location = ctx.settings.PicturesLocation;
    if (!location.empty() && !ctx.fs.Exists(location)) {
        // The outcome of MakeFolderPath is judged by checking Exists again, so any failure,
        // whatever its cause, gives the one message.
        ctx.fs.MakeFolderPath(location);
        if (!ctx.fs.Exists(location))
            ReportStartupProblem(QStringLiteral("Your SNAPWELL Picture Location (") + Q(location) +
                                 QStringLiteral(") cannot be found or created.\r\nPlease check that its drive is "
                                                "available, or choose another location in the Options."));
    }
    // Copies a killed import left half done in the pictures folder: read
    // beside the window, so a slow or network folder does not hold it.
    if (!location.empty()) {
        // The job gets the file system and the pictures folder and runs in a JobThread; its
        // Finished signal resets m_staleCopies, which is how StaleCopiesRunning learns the
        // clean-up is done.
        m_staleCopies = std::make_unique<JobThread>(std::make_unique<StaleCopiesJob>(ctx.fs, location));
        connect(static_cast<StaleCopiesJob*>(m_staleCopies->job()), &StaleCopiesJob::Finished, this,
                [this] { m_staleCopies.reset(); });
        m_staleCopies->Start();
    }

    // The owner line and the layout that fits the screen.
    UpdateOwnerLine();
    // Runs after the owner line is set, so a switch to the compact layout lays out and re-elides
    // the finished line.
    LargeFontsCheck(ScreenDotsPerInch(screen()));
}

int FormMain::ScreenDotsPerInch(const QScreen* screen)
{
    // Falls back to the primary screen when the window has none yet, and to 96 when there is no
    // screen at all.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    // Qt keeps the logical value near 96 and scales by the pixel ratio
    // instead; large fonts are the product of both.
    return EffectiveDotsPerInch(screen->logicalDotsPerInchX(), screen->devicePixelRatio());
}

void FormMain::UpdateOwnerLine()
{
    // The line is built from the user name in the settings and the version and date StartUp stored
    // in the context.
    m_ownerLine = Q(FrontPageInfoText(ctx.settings.UserName, S(ctx.ProgramVersion), S(ctx.ProgramDate)));
    ShowOwnerLine();
}

void FormMain::ShowOwnerLine()
{
    // A long name is cut with "..." and read in full from the tooltip.
    const QString shown =
        FrontPageInfo->fontMetrics().elidedText(m_ownerLine, Qt::ElideRight, FrontPageInfo->contentsRect().width());
    FrontPageInfo->setText(shown);
    // The tooltip is set only when the text was cut; the accessible name always carries the full
    // line.
    FrontPageInfo->setToolTip(shown == m_ownerLine ? QString() : m_ownerLine);
    FrontPageInfo->setAccessibleName(m_ownerLine);
}

void FormMain::ReportStartupProblem(const QString& text)
{
    // Start-up problems use an OK box with the exclamation icon and no caption of their own.
    ctx.prompter.Message(text, {}, Buttons::Ok, Icon::Exclamation);
}

void FormMain::LargeFontsCheck(int logicalDpi)
{
    // Leaves everything as it is unless IsLargeFonts accepts the value. Otherwise it sets the
    // context flag, hides all three underlines, drops the welcome font to 9 points and applies the
    // compact layout; since Form_MouseMove returns early under the flag, the underlines stay
    // hidden afterwards.
    if (!IsLargeFonts(logicalDpi))
        return;
    ctx.LargeFontsMode = true;
    line_OverFloppy->hide();
    line_OverOrganize->hide();
    line_OverInternet->hide();
    QFont f = Label1->font();
    f.setPointSize(9);
    Label1->setFont(f);
    m_layout = MainLayout::Compact();
    ApplyLayout();
}

void FormMain::Form_MouseMove(const QPointF& pos)
{
    if (ctx.LargeFontsMode)
        return;
    // The pixel position is converted with the canvas's logical DPI on each axis into the units
    // HoverLineAt works in.
    const double dpiX = m_canvas->logicalDpiX();
    const double dpiY = m_canvas->logicalDpiY();
    const HoverLine line = HoverLineAt(PixelsToTwips(pos.x(), dpiX), PixelsToTwips(pos.y(), dpiY));
    // HoverLineAt yields one value, so at most one underline is visible and the others are hidden
    // on every move.
    line_OverFloppy->setVisible(line == HoverLine::Floppy);
    line_OverOrganize->setVisible(line == HoverLine::Organize);
    line_OverInternet->setVisible(line == HoverLine::Internet);
}

bool FormMain::eventFilter(QObject* watched, QEvent* event)
{
    // The hot spots lie over the drawn buttons; moving over them still
    // moves over the window's surface.
    if (event->type() == QEvent::MouseMove) {
        // Watched objects that are not widgets are ignored; the position is mapped from the hot
        // spot into canvas coordinates before the hover test.
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            const auto* me = static_cast<QMouseEvent*>(event);
            Form_MouseMove(w->mapTo(m_canvas, me->position()));
        }
    }
    // The event always goes on to the base class, so the hot spot still handles its own moves.
    return QMainWindow::eventFilter(watched, event);
}

void FormMain::closeEvent(QCloseEvent* event)
{
    // The hub stays loaded; the program runs on while other windows are open.
    event->accept();
}

bool FormMain::OpenFloppyWindow()
{
    // The import window unloads itself while loading when the user cancels
    // its disk-not-ready question.
    QWidget* w = ctx.windows.Show<FormFloppy>();
    // False when Show gives no window or the window unloaded itself while loading.
    return w && !ctx.windows.IsUnloaded(w);
}

void FormMain::OpenOrganizer()
{
    ctx.windows.Fresh<FormView>();
}

void FormMain::OpenTransferWindow()
{
    // The check runs before the window is shown, so on a system without TCP sockets no transfer
    // window appears.
    if (!TcpSocketsAvailable())
        throw SocketComponentMissing();
    ctx.windows.Show<FormXfer>();
}

void FormMain::lbl_buttonFloppy_Click()
{
    // Any answer but Yes explains why nothing opens and stops.
    if (ctx.prompter.Message(Q(main_text::kFloppyQuestion), Q(main_text::kFloppyTitle), Buttons::YesNo,
                             Icon::Question) != Answer::Yes) {
        ctx.prompter.Message(Q(main_text::kFloppyNo));
        return;
    }
    // A first failure is swallowed, the kError009 message is shown and the window is tried once
    // more; only a second failure reports a number, the thrown ErrorException's or kInvalidCall
    // for any other exception.
    try {
        OpenFloppyWindow();
        return;
    } catch (const std::exception&) {
    }
    ctx.prompter.Message(Q(main_text::kError009));
    try {
        OpenFloppyWindow();
    } catch (const std::exception& e) {
        const auto* numbered = dynamic_cast<const ErrorException*>(&e);
        ctx.prompter.Message(QStringLiteral("The Floppy-PC window could not be opened. Error ") +
                             QString::number(numbered ? numbered->number() : err::kInvalidCall) + QStringLiteral("."));
    }
}

void FormMain::lbl_buttonOrganize_Click()
{
    try {
        OpenOrganizer();
    } catch (const std::exception& e) {
        // The number, or kInvalidCall for an exception without one, is turned into its message
        // text.
        const auto* numbered = dynamic_cast<const ErrorException*>(&e);
        ctx.prompter.Message(Q(ErrorMessage(numbered ? numbered->number() : err::kInvalidCall)));
    }
}

void FormMain::lbl_buttonInternet_Click()
{
    if (ctx.prompter.Message(Q(main_text::kTransferQuestion), Q(main_text::kTransferTitle), Buttons::YesNo,
                             Icon::Question) != Answer::Yes) {
        ctx.prompter.Message(Q(main_text::kTransferNo));
        return;
    }
    try {
        OpenTransferWindow();
    } catch (const SocketComponentMissing&) {
        ctx.prompter.Message(Q(main_text::kSocketMissing));
    } catch (const std::exception& e) {
        const auto* numbered = dynamic_cast<const ErrorException*>(&e);
        ctx.prompter.Message(Q(main_text::kError011Prefix) +
                             QString::number(numbered ? numbered->number() : err::kInvalidCall));
    }
}

void FormMain::lbl_buttonAbout_Click()
{
    ctx.windows.Show<FormAbout>();
}

void FormMain::mnuOptions_Click()
{
    // The settings file is reread first; a Tampered outcome stops before the options window opens,
    // any other outcome lets it open.
    if (ReadSettingsFile(ctx) == ReadOutcome::Tampered)
        return;
    ctx.windows.Fresh<FormOptions>();
}

void FormMain::HelpTips_View_Click()
{
    frmTip::ShowTip(ctx, Q(main_text::kMainTip), Q(main_text::kMainTipTitle));
}

void FormMain::comCheckUpdate_Click()
{
    // The running version goes into the update address so the page can compare it.
    OpenWeb(ctx.web.UpdateCheckAddress(ctx.ProgramVersion));
}

void FormMain::QuitProgram_Click()
{
    ctx.exit.EndNow();
}

void FormMain::OpenWeb(const QString& address)
{
    // Every web address in the menus and the update button opens through the context's shell.
    ctx.shell.Open(address);
}

}  // namespace snapwell
