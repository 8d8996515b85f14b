/*
 * Plays the pictures of one folder as a timed slide show in a window laid out in twips. The
 * constructor builds the controls and sizes the window from the screen's available area. GO! reads
 * the folder's names on a JobThread, and when its Finished signal arrives NextPicture shows the
 * pictures in turn. Between pictures a 25 ms timer polls CheckPause, which waits for m_pauseEndMs,
 * moves on, or stops when the delay box holds -1, the value the stop button writes. m_running and
 * m_pausing are the state every path checks, and the host path of the picture on display is kept
 * so a resize can fit it again.
 */
#include "slideshow/PictureShow.h"

#include <cmath>
#include <utility>

#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <QScreen>

#include "app/AppContext.h"
#include "common/Error.h"
#include "common/ErrorMessages.h"
#include "common/Paths.h"
#include "print/ImageInfo.h"
#include "platform/FolderListJob.h"
#include "platform/Job.h"
#include "platform/QtText.h"
#include "platform/PictureDecoder.h"
#include "print/ShowList.h"
#include "widgets/ImageBox.h"
#include "widgets/DevicePixmap.h"

namespace snapwell {

namespace {

// "Invalid picture": a file the probe recognised but the loader rejects.
constexpr int kInvalidPicture = 481;
// How often a pause looks at the delay box.
constexpr int kPauseCheckMs = 25;

int Px(double twips)
{
    // Rounds to the nearest whole pixel at 15 twips per pixel: 1215 twips gives 81 px, 495 gives
    // 33 px and 20 gives 1 px.
    return static_cast<int>(std::lround(twips / PictureShow::kTwipsPerPixel));
}

QIcon StopSign()
{
    // Draws the stop button's icon: a red octagon with a white rim and the word STOP, 40 by 40.
    QPixmap pm = DevicePixmap({40, 40});
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF octagon;
    for (int i = 0; i < 8; ++i) {
        // The vertices start at 22.5 degrees and step by 45, which puts flat edges at the top,
        // bottom and sides; a radius of 19 around (20, 20) keeps the 2 px pen inside the 40 px
        // pixmap.
        const double a = (22.5 + 45.0 * i) * M_PI / 180.0;
        octagon << QPointF(20 + 19 * std::cos(a), 20 + 19 * std::sin(a));
    }
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor(200, 16, 32));
    p.drawPolygon(octagon);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setBold(true);
    f.setPixelSize(11);
    p.setFont(f);
    p.drawText(QRect(0, 0, 40, 40), Qt::AlignCenter, QStringLiteral("STOP"));
    return QIcon(pm);
}

}  // namespace

PictureShow::PictureShow(AppContext& ctx, SlideShowRequest request) : m_ctx(ctx), m_request(std::move(request))
{
    setObjectName(QStringLiteral("PictureShow"));
    // The widget is deleted once it is closed, so the destructor runs right after closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("SNAPWELL PictureShow"));

    PicBox = new QFrame(this);
    PicBox->setObjectName(QStringLiteral("PicBox"));
    PicBox->setFrameShape(QFrame::Box);
    PicBox->setStyleSheet(QStringLiteral("QFrame#PicBox { border: 1px solid black; }"));
    Picshow = new ImageBox(this);
    Picshow->setObjectName(QStringLiteral("Picshow"));
    Picshow->setAccessibleName(QStringLiteral("Picture"));

    Command2 = new QPushButton(QStringLiteral("GO!"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setToolTip(QStringLiteral("Start the Slide Show"));
    Command4 = new QPushButton(this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setIcon(StopSign());
    Command4->setIconSize(QSize(28, 28));
    Command4->setToolTip(QStringLiteral("Stop the Slide Show Now"));
    Command4->setAccessibleName(Command4->toolTip());
    // The stop button takes GO!'s place while a show runs: PlaceControls gives both buttons the
    // same rectangle, and only one of them is visible at a time.
    Command4->hide();
    Command1 = new QPushButton(QStringLiteral("Close"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    TimeDelay = new QLineEdit(QStringLiteral("4"), this);
    TimeDelay->setObjectName(QStringLiteral("TimeDelay"));
    Label1 = new QLabel(QStringLiteral("Delay:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(TimeDelay);
    TimeDelay->setAccessibleName(Label1->text());
    Label2 = new QLabel(QStringLiteral("seconds"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    ShowFileName = new QLabel(this);
    ShowFileName->setObjectName(QStringLiteral("ShowFileName"));
    lblTheEnd = new QLabel(QStringLiteral("The End"), this);
    lblTheEnd->setObjectName(QStringLiteral("lblTheEnd"));
    QFont endFont(QStringLiteral("Arial"));
    endFont.setPointSizeF(26.25);
    endFont.setBold(true);
    endFont.setItalic(true);
    lblTheEnd->setFont(endFont);
    lblTheEnd->setAlignment(Qt::AlignCenter);
    lblTheEnd->hide();

    m_tick.setInterval(kPauseCheckMs);
    connect(&m_tick, &QTimer::timeout, this, &PictureShow::CheckPause);
    // Typing into the delay box during a pause is seen at once.
    connect(TimeDelay, &QLineEdit::textChanged, this, [this] {
        // Only a pending pause reacts to the edit, so typing -1 stops the show at once instead of
        // at the next timer tick.
        if (m_pausing)
            CheckPause();
    });
    connect(Command2, &QPushButton::clicked, this, &PictureShow::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &PictureShow::Command4_Click);
    connect(Command1, &QPushButton::clicked, this, &PictureShow::Command1_Click);

    // Construction ends with the window laid out and shown.
    Form_Load();
}

PictureShow::~PictureShow()
{
    // Stopping the tick first keeps CheckPause from running during destruction. A folder read
    // still under way is handed to JobThread::Abandon, so the window does not wait for it.
    m_tick.stop();
    if (m_listing)
        JobThread::Abandon(std::move(m_listing));
}

void PictureShow::Form_Load()
{
    // The available area: panels and docks are not ours to cover.
    QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, the layout falls back to an 800 by 600 area.
    LayOutForScreen(screen ? screen->availableGeometry() : QRect(0, 0, 800, 600));
    show();
    // Paints at once instead of waiting for the event loop.
    repaint();
}

void PictureShow::LayOutForScreen(const QRect& s)
{
    // Converts the area to twips: 1920 x 1040 px gives 28800 x 15600 twips, and LayoutSlideShow
    // makes the window 28300 x 15000 twips, which is 1887 x 1000 px.
    const int screenW = static_cast<int>(s.width() * kTwipsPerPixel);
    const int screenH = static_cast<int>(s.height() * kTwipsPerPixel);
    m_layout = LayoutSlideShow(screenW, screenH);
    resize(Px(m_layout.windowWidth), Px(m_layout.windowHeight));
    PlaceControls();
    // Centres the window horizontally in twips before converting. With the numbers above, (28800 -
    // 28300) / 2 = 250 twips puts it 17 px in from the area's left edge and 1 px down from its
    // top.
    move(s.x() + Px((screenW - m_layout.windowWidth) / 2.0), s.y() + Px(m_layout.windowTop));
}

void PictureShow::PlaceControls()
{
    const SlideShowLayout& l = m_layout;
    // All controls share one row at controlsTop, each 33 px high; the two buttons are 81 px wide
    // with 8 px between them.
    const int top = Px(l.controlsTop);
    const int buttonW = Px(1215), buttonH = Px(495);
    Command2->setGeometry(Px(120), top, buttonW, buttonH);
    Command4->setGeometry(Px(120), top, buttonW, buttonH);
    Command1->setGeometry(Px(120) + buttonW + 8, top, buttonW, buttonH);
    // The file name takes the space between the buttons and the Delay label, clamped at 0 width on
    // a narrow window.
    ShowFileName->setGeometry(Px(120) + 2 * (buttonW + 8) + 8, top, std::max(0, Px(l.label1Left) - Px(120) - 2 * (buttonW + 8) - 16),
                              buttonH);
    Label1->setGeometry(Px(l.label1Left), top, Px(l.timeDelayLeft - l.label1Left) - 4, buttonH);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The delay box is 24 px high, centred in the 33 px row.
    TimeDelay->setGeometry(Px(l.timeDelayLeft), top + (buttonH - 24) / 2, Px(l.label2Left - l.timeDelayLeft) - 6, 24);
    Label2->setGeometry(Px(l.label2Left), top, Px(1140) - 8, buttonH);

    const QRect area(Px(kSlideAreaOrigin), Px(kSlideAreaOrigin), Px(l.areaWidth), Px(l.areaHeight));
    // The frame is one pixel larger on every side, so its border lies just outside the picture
    // area.
    PicBox->setGeometry(area.adjusted(-1, -1, 1, 1));
    // While a picture is on display, FitPicture owns Picshow's geometry; otherwise Picshow fills
    // the whole area.
    if (m_shownHostPath.isEmpty())
        Picshow->setGeometry(area);
    lblTheEnd->setGeometry(area);
    // Keeps "The End" above the picture, which is created after it.
    lblTheEnd->raise();
}

void PictureShow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Our own sizing: the layout in twips already holds.
    if (size() == QSize(Px(m_layout.windowWidth), Px(m_layout.windowHeight)))
        return;
    // The window manager chose another size: lay out again for it.
    m_layout = LayoutSlideShowWindow(static_cast<int>(width() * kTwipsPerPixel),
                                     static_cast<int>(height() * kTwipsPerPixel));
    // Controls move first because FitPicture fits the picture into the new m_layout area.
    PlaceControls();
    if (!m_shownHostPath.isEmpty()) {
        try {
            FitPicture(m_shownHostPath);
        } catch (const ErrorException&) {
            // It was shown a moment ago; a file gone since just leaves the area empty.
            ResetPicture();
        }
    }
}

void PictureShow::Command2_Click()
{
    // Starting hides GO! and Close and shows only the stop button and the file name.
    lblTheEnd->hide();
    Command1->hide();
    Command2->hide();
    Command4->show();
    ShowFileName->show();

    // The trailing separator lets NextPicture form each path as m_folder + name.
    m_folder = Q(AddBackslash(S(m_request.folder)));
    m_list.clear();
    m_next = 0;
    // Set before the read begins, so Listing_Finished can tell that a stop came while the folder
    // was being read.
    m_running = true;
    // Each start reads the folder again, beside the window: a slow or
    // network folder does not hold it. The show begins in the slot.
    if (m_listing)
        JobThread::Abandon(std::move(m_listing));  // a stop and a new start before the last read ended
    // The job lists every name, unsorted; BuildShowList then picks the show's pictures and their
    // order from that listing.
    auto job = std::make_unique<FolderListJob>(m_ctx.fs, std::vector<std::string>{S(m_folder)}, "*.*",
                                               ListFilter{.sorted = false});
    job->SetPick([](const std::vector<std::string>& names) { return BuildShowList(names); });
    connect(job.get(), &FolderListJob::Finished, this, &PictureShow::Listing_Finished);
    m_listing = std::make_unique<JobThread>(std::move(job));
    // The busy cursor stays until Listing_Finished.
    setCursor(Qt::BusyCursor);
    m_listing->Start();
}

void PictureShow::Listing_Finished(const FolderListing& listing)
{
    m_listing.reset();  // Run() has returned; this joins the thread
    unsetCursor();
    if (!m_running)
        return;  // stopped while the folder was read
    // Only one folder was asked for, so only the first list of names is used; an empty listing
    // goes straight to The End.
    if (!listing.Names.empty())
        for (const std::string& name : listing.Names.front())  // the show's order, picked by the job
            m_list << Q(name);
    // Pause ends are measured on this clock from here on.
    m_clock.start();
    NextPicture();
}

void PictureShow::NextPicture()
{
    // Pictures without a pause follow one another at once.
    while (m_running && m_next < m_list.size()) {
        // m_next moves on before the picture is shown, so a picture that fails is skipped and not
        // tried again.
        const QString name = m_list.at(m_next++);
        ShowFileName->setText(QStringLiteral("Filename: ") + name);
        ShowPicture(m_folder + name);
        emit PictureShown(name);
        // The delay is read again for each picture, so an edit applies to the next pause; text
        // that is not a number gives 4 seconds.
        const double delay = DelayOrDefault(S(TimeDelay->text()));
        if (delay > 0) {
            // Rounded up to whole milliseconds: with a 2.5 s delay at elapsed 10000 ms the pause
            // ends at 12500, and 0.0004 s still waits 1 ms.
            m_pauseEndMs = m_clock.elapsed() + static_cast<qint64>(std::ceil(delay * 1000.0));
            m_pausing = true;
            m_tick.start();
            // Returning hands control back to the event loop; the timer resumes the show through
            // CheckPause.
            return;
        }
        // A delay of zero or less clears the picture and goes straight on in this loop. The stop
        // value is read only in CheckPause.
        ResetPicture();
    }
    // Only a show still running after its last picture ends with "The End"; a stop or a close has
    // already cleared m_running.
    if (m_running)
        EndShow();
}

void PictureShow::CheckPause()
{
    // A tick or an edit can still arrive after the pause has ended.
    if (!m_pausing)
        return;
    // The stop value is tested before the time, so -1 ends the show in the middle of a pause.
    if (IsStopValue(S(TimeDelay->text()))) {
        StopShow();
        return;
    }
    // Polling every 25 ms means a pause may end up to one tick late.
    if (m_clock.elapsed() < m_pauseEndMs)
        return;
    // The pause ends: the timer stops and the picture is cleared before the next one is shown.
    m_pausing = false;
    m_tick.stop();
    ResetPicture();
    NextPicture();
}

void PictureShow::StopShow()
{
    m_pausing = false;
    m_running = false;
    m_tick.stop();
    // Putting the delay back to 4 keeps the -1 written by the stop button out of the next show.
    TimeDelay->setText(QStringLiteral("4"));
    Command1->show();
    Command2->show();
    Command4->hide();
    ShowFileName->hide();
    lblTheEnd->hide();
    ResetPicture();
    // false: stopped rather than run to its end.
    emit ShowEnded(false);
}

void PictureShow::EndShow()
{
    m_pausing = false;
    m_running = false;
    m_tick.stop();
    Command1->show();
    Command2->show();
    Command4->hide();
    ShowFileName->hide();
    // Unlike StopShow, the delay box keeps its value and "The End" is shown.
    lblTheEnd->show();
    ResetPicture();
    emit ShowEnded(true);
}

void PictureShow::ResetPicture()
{
    // An empty m_shownHostPath tells PlaceControls and resizeEvent that no picture needs fitting
    // again; Picshow goes back to the full area, stretched.
    m_shownHostPath.clear();
    Picshow->Clear();
    Picshow->SetStretch(true);
    Picshow->setGeometry(Px(kSlideAreaOrigin), Px(kSlideAreaOrigin), Px(m_layout.areaWidth), Px(m_layout.areaHeight));
    repaint();
}

void PictureShow::FitPicture(const QString& hostPath)
{
    // The probe gives the size in pixels, converted to twips at 15 per pixel: 800 x 600 px gives
    // 12000 x 9000 twips.
    const ImageInfo info = GetImageInfo(QFile::encodeName(hostPath).toStdString());
    double w = 0, h = 0;
    if (info.ImageType != kImageUnknown) {
        // A picture read by neither the probe nor the decoder keeps 0 x 0, and ShowPictureBox
        // throws for it.
        w = PixelsToTwips(info.Width, kTwipsPerPixel);
        h = PixelsToTwips(info.Height, kTwipsPerPixel);
        // Shown upright, so fitted by its upright size.
        if (ImageBox::TurnedSideways(hostPath))
            std::swap(w, h);
    } else if (const QSize upright = PictureDecoder(hostPath).UprightSize(); upright.isValid() && !upright.isEmpty()) {
        // The probe reads no RAW file: its preview's upright size.
        w = PixelsToTwips(upright.width(), kTwipsPerPixel);
        // The preview's upright size is used as it is, with no sideways swap.
        h = PixelsToTwips(upright.height(), kTwipsPerPixel);
    }
    // With an area of 27940 x 13950 twips, a 12000 x 9000 picture is smaller than the area and is
    // not stretched. It is centred at left (27940 - 12000) / 2 + 120 = 8090 twips (539 px) and top
    // 2595 twips (173 px).
    const SlidePictureBox box = ShowPictureBox(w, h, m_layout.areaWidth, m_layout.areaHeight);
    Picshow->Clear();
    Picshow->SetStretch(box.stretch);
    // An unstretched picture is placed at its natural size w x h, at the position the box gives.
    if (box.stretch)
        Picshow->setGeometry(Px(box.left), Px(box.top), Px(box.width), Px(box.height));
    else
        Picshow->setGeometry(Px(box.left), Px(box.top), Px(w), Px(h));
    // Decoded at the box's size in device pixels (ImageBox reads no more than it shows).
    if (!Picshow->LoadPicture(hostPath))
        throw ErrorException(kInvalidPicture, "picture not loaded");
    // Recorded only after a successful load, so a failure leaves nothing to fit again on a resize.
    m_shownHostPath = hostPath;
}

void PictureShow::ShowPicture(const QString& programPath)
{
    try {
        // Maps the program path to a host path. A failed mapping is turned into an ErrorException
        // with its number, so a single handler reports both kinds of error.
        const auto host = m_ctx.fs.drives().ToHost(S(programPath));
        if (!host)
            throw ErrorException(host.error().number, host.error().detail);
        FitPicture(Q(*host));
        repaint();
    } catch (const ErrorException& e) {
        // On any error the area is cleared and a message is shown; NextPicture then goes on with
        // the next name.
        ResetPicture();
        m_ctx.prompter.Message(Q(ErrorMessage(e.number(), ErrorPlace::ShowingPicture)));
    }
}

void PictureShow::Command4_Click()
{
    // Stops by writing the stop value. During a pause, the textChanged handler calls CheckPause,
    // which sees it at once.
    TimeDelay->setText(QStringLiteral("-1"));
}

void PictureShow::Command1_Click()
{
    close();
}

void PictureShow::keyPressEvent(QKeyEvent* event)
{
    // Reaches the window from any control that does not use the key itself.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Form_Escape();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PictureShow::Form_Escape()
{
    // Closing ends a running show (closeEvent).
    close();
}

void PictureShow::closeEvent(QCloseEvent* event)
{
    // A running show ends here and touches the window no more.
    m_running = false;
    // Clearing both flags before the timer stops also turns away a CheckPause or NextPicture that
    // is already queued.
    m_pausing = false;
    m_tick.stop();
    QWidget::closeEvent(event);
}

}  // namespace snapwell
