/*
 * Builds the About window: titles, a version and system line, a drawn picture that opens the
 * donation page, a donation frame whose link shows mailing instructions, and three buttons. Each
 * click handler works through the shared AppContext: ctx.shell opens web addresses and
 * ctx.prompter shows messages. Both the Close button and closing the window itself go through
 * ctx.windows, so the registry does the unloading. The version line is built once, in the
 * constructor. It uses COpSysInfo when a version record exists and RunningSystemDescription
 * otherwise.
 */
#include "app/FormAbout.h"

#include <optional>

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "app/COpSysInfo.h"
#include "app/LinkStyle.h"
#include "app/MainWindowLogic.h"
#include "platform/Environment.h"
#include "widgets/HotSpot.h"
#include "widgets/DevicePixmap.h"
#include "platform/QtText.h"

namespace snapwell {

namespace {

constexpr char kAuthor[] = "Ruruvoz Ezizir Adevur";

constexpr char kDonationRequest[] =
    "SNAPWELL is free. If it saves you time, please consider a small donation to the author: "
    "it keeps the updates coming.";

constexpr char kDonationInstructions[] =
    "Thank You for Thinking of a Donation!\r\n\r\n"
    "Every donation, however small, helps keep SNAPWELL free and up to date.\r\n"
    "Each month one donor is drawn to win a free copy of other software by the author.\r\n\r\n"
    "Please send your donation, with your name and e-mail address, to:\r\n\r\n"
    "SNAPWELL Donations\r\n"
    "c/o Ruruvoz Ezizir Adevur\r\n"
    "P.O. Box 1964\r\n"
    "Anytown, ST 00000\r\n"
    "USA";

// The size is 9 points times `scale`, so 1.4 gives 12.6 points for the main title.
QFont Tahoma(double scale, bool bold)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(9 * scale);
    f.setBold(bold);
    return f;
}

// The platform's version record; this system has none (it is not Windows).
std::optional<OsVersionRecord> ThisSystemsVersionRecord()
{
    // With no record, VersionText takes the system line from RunningSystemDescription and never
    // builds a COpSysInfo.
    return std::nullopt;
}

}  // namespace

FormAbout::FormAbout(AppContext& context) : ctx(context)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("About SNAPWELL by ") + QString::fromLatin1(kAuthor));
    setWindowFlag(Qt::Window);

    Label6_0 = new QLabel(QStringLiteral("SNAPWELL Digital Camera Software"), this);
    Label6_0->setObjectName(QStringLiteral("Label6_0"));
    Label6_0->setFont(Tahoma(1.4, true));
    Label6_0->setWordWrap(true);
    Label6_1 = new QLabel(QStringLiteral("Written by ") + QString::fromLatin1(kAuthor), this);
    Label6_1->setObjectName(QStringLiteral("Label6_1"));
    Label6_1->setFont(Tahoma(1.0, true));
    Label6_2 = new QLabel(QStringLiteral("Created for Relatives, Used by the World!"), this);
    Label6_2->setObjectName(QStringLiteral("Label6_2"));
    Label6_2->setFont(Tahoma(1.0, false));
    QPalette slogan = Label6_2->palette();
    slogan.setColor(QPalette::WindowText, QColor(0x5a, 0x6b, 0x84));
    Label6_2->setPalette(slogan);

    VerInfo = new QLabel(QStringLiteral("Version"), this);
    VerInfo->setObjectName(QStringLiteral("VerInfo"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(9);
    VerInfo->setFont(arial);
    VerInfo->setWordWrap(true);
    // Plain text keeps characters in the system description from being read as markup, and mouse
    // selection lets the line be copied.
    VerInfo->setTextFormat(Qt::PlainText);
    VerInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Image1 = new HotSpot(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The picture is drawn at the same 120 x 96 that the widget is fixed to.
    Image1->setPixmap(DonationPicture({120, 96}));
    Image1->setFixedSize(120, 96);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setToolTip(QStringLiteral("Visit the donation page"));
    Image1->setAccessibleName(QStringLiteral("Donation page"));
    MakePressable(Image1, QAccessible::Link);
    connect(Image1, &HotSpot::Click, this, &FormAbout::Image1_Click);

    Frame3 = new QGroupBox(QStringLiteral("FREEWARE"), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    // The selectors name the object Frame3, so the bold weight and red title reach only this group
    // box and not the labels inside it.
    Frame3->setStyleSheet(QStringLiteral("QGroupBox#Frame3 { font-weight: bold; }"
                                         "QGroupBox#Frame3::title { color: rgb(255, 0, 0); }"));
    Label5 = new QLabel(QString::fromLatin1(kDonationRequest), Frame3);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setWordWrap(true);
    lbl_DonateInstruct = new HotSpot(QStringLiteral("Click Here for Donation Instructions"), Frame3);
    lbl_DonateInstruct->setObjectName(QStringLiteral("lbl_DonateInstruct"));
    StyleAsLink(lbl_DonateInstruct);
    connect(lbl_DonateInstruct, &HotSpot::Click, this, &FormAbout::lbl_DonateInstruct_Click);
    auto* frameBox = new QVBoxLayout(Frame3);
    frameBox->addWidget(Label5);
    frameBox->addWidget(lbl_DonateInstruct);

    Command1 = new QPushButton(QStringLiteral("E-Mail the Author"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setToolTip(QStringLiteral("Send Electronic Mail to the Author of SNAPWELL"));
    Command2 = new QPushButton(QStringLiteral("Tell-A-Friend"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setToolTip(QStringLiteral("Can You Spare a Few Dollars?"));
    Command3 = new QPushButton(QStringLiteral("Close"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setDefault(true);
    // Only Tell-A-Friend and Close are made bold; E-Mail the Author keeps the normal weight.
    for (QPushButton* b : {Command2, Command3}) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    connect(Command1, &QPushButton::clicked, this, &FormAbout::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FormAbout::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &FormAbout::Command3_Click);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(Label6_0);
    titles->addWidget(Label6_1);
    titles->addWidget(Label6_2);
    titles->addSpacing(10);
    titles->addWidget(VerInfo);
    titles->addStretch(1);

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addLayout(titles, 1);
    top->addWidget(Image1, 0, Qt::AlignTop);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addStretch(1);
    buttons->addWidget(Command3);

    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(18, 16, 18, 14);
    all->setSpacing(12);
    all->addLayout(top);
    all->addWidget(Frame3);
    all->addLayout(buttons);
    // The width is fixed, so the wrapped labels decide the height, which is set just below.
    setFixedWidth(520);
    // Reading order: the picture beside the titles, the donation link, the buttons.
    setTabOrder(Image1, lbl_DonateInstruct);
    setTabOrder(lbl_DonateInstruct, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    // Focus starts on Close, the default button.
    Command3->setFocus(Qt::OtherFocusReason);

    // Opening: the system information is taken anew each time.
    VerInfo->setText(VersionText(ctx));
    // Tall enough for the wrapped system line at the fixed width, at any scale.
    layout()->activate();
    // Activating the layout first lets the height be measured with the labels wrapped at the fixed
    // 520 width.
    setMinimumHeight(layout()->totalHeightForWidth(width()));
    // In large-fonts mode the note is shown every time the window is built, before the constructor
    // returns.
    if (ctx.LargeFontsMode)
        ctx.prompter.Message(QString::fromUtf8(main_text::kLargeFontsNote));
}

QString FormAbout::VersionText(const AppContext& ctx)
{
    const std::optional<OsVersionRecord> record = ThisSystemsVersionRecord();
    // With a record the line would read, for example, "Windows 98 v4.10, Build 2222". The result
    // is "Version <version>, Feb. 03, 1999", then a newline and "Running on <system>".
    const QString system = record ? Q(COpSysInfo(*record).Version()) : RunningSystemDescription();
    return QStringLiteral("Version ") + ctx.ProgramVersion + QStringLiteral(", ") + ctx.ProgramDate +
           QStringLiteral("\nRunning on ") + system;
}

QPixmap FormAbout::DonationPicture(const QSize& size)
{
    // A snapshot in a white print border: sky, sun, hills, a lake.
    QPixmap pm = DevicePixmap(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // For 120 x 96 the frame runs from (3,2) to (117,91). The shadow below it is moved by (2,3)
    // and ends at (119,94), which still fits inside the pixmap.
    const QRectF frame = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(3, 2, -3, -5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawRoundedRect(frame.translated(2, 3), 3, 3);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0xc8, 0xd0, 0xdc), 1));
    p.drawRoundedRect(frame, 3, 3);
    // The photo sits 6 px inside the white border, which is 102 x 77 at the default size.
    const QRectF photo = frame.adjusted(6, 6, -6, -6);
    // Clipping to the photo cuts off the hill and lake ellipses, which reach past its left, right
    // and bottom edges.
    p.setClipRect(photo);
    QLinearGradient sky(photo.topLeft(), photo.bottomLeft());
    sky.setColorAt(0, QColor(0x3f, 0x8c, 0xe0));
    sky.setColorAt(1, QColor(0xbf, 0xe3, 0xff));
    p.fillRect(photo, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xd4, 0x4f));
    // The sun is centred at three quarters of the width and 28% of the height, with a radius of
    // 12% of the height.
    p.drawEllipse(QPointF(photo.right() - photo.width() * 0.25, photo.top() + photo.height() * 0.28),
                  photo.height() * 0.12, photo.height() * 0.12);
    // The far hills are one closed outline: up the left edge, across four peaks and valleys, down
    // the right edge, and back along the bottom.
    QPainterPath far;
    far.moveTo(photo.left(), photo.bottom());
    far.lineTo(photo.left(), photo.top() + photo.height() * 0.6);
    far.lineTo(photo.left() + photo.width() * 0.3, photo.top() + photo.height() * 0.35);
    far.lineTo(photo.left() + photo.width() * 0.55, photo.top() + photo.height() * 0.62);
    far.lineTo(photo.left() + photo.width() * 0.75, photo.top() + photo.height() * 0.45);
    far.lineTo(photo.right(), photo.top() + photo.height() * 0.6);
    far.lineTo(photo.right(), photo.bottom());
    far.closeSubpath();
    p.setBrush(QColor(0x4b, 0x7b, 0x5a));
    p.drawPath(far);
    p.setBrush(QColor(0x2e, 0x9e, 0x5b));
    p.drawEllipse(QRectF(photo.left() - photo.width() * 0.2, photo.top() + photo.height() * 0.7, photo.width() * 0.9,
                         photo.height() * 0.6));
    // The lake's alpha of 200 lets the near hill show faintly where they overlap.
    p.setBrush(QColor(0x2f, 0x6d, 0xb5, 200));
    p.drawEllipse(QRectF(photo.left() + photo.width() * 0.5, photo.top() + photo.height() * 0.8, photo.width() * 0.7,
                         photo.height() * 0.4));
    return pm;
}

void FormAbout::Command1_Click()
{
    // Each address comes from ctx.web and is handed to the shell to open.
    ctx.shell.Open(ctx.web.AuthorMail);
}

void FormAbout::Command2_Click()
{
    ctx.shell.Open(ctx.web.TellAFriendPage);
}

void FormAbout::Image1_Click()
{
    ctx.shell.Open(ctx.web.DonationPage);
}

void FormAbout::lbl_DonateInstruct_Click()
{
    // The instructions are shown in a message box, with no web page involved.
    ctx.prompter.Message(QString::fromLatin1(kDonationInstructions));
}

void FormAbout::Command3_Click()
{
    // The registry unloads the window; the button does not close it directly.
    ctx.windows.UnloadFromHandler<FormAbout>();
}

void FormAbout::closeEvent(QCloseEvent* event)
{
    // A close from the title bar unloads through the registry. If the registry has already
    // unloaded the window, for example through the Close button, it is not unloaded a second time.
    // The event is accepted in both cases.
    if (!ctx.windows.IsUnloaded(this))
        ctx.windows.UnloadFromHandler<FormAbout>();
    event->accept();
}

}  // namespace snapwell
