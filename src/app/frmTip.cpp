/*
 * Builds the tip window: a drawn light-bulb picture, a bold heading, the tip text, two website
 * links and an OK button, at a fixed width. Callers use ShowTip, which opens or reuses the single
 * instance held by the window registry, sets the text and title, then fits the height. OK and the
 * close box both leave through UnloadFromHandler, and the registry's unloaded mark stops the close
 * it triggers from unloading a second time.
 */
#include "app/frmTip.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "app/LinkStyle.h"
#include "widgets/HotSpot.h"
#include "widgets/DevicePixmap.h"

namespace snapwell {

frmTip::frmTip(AppContext& context) : ctx(context)
{
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("Tip"));
    setWindowFlag(Qt::Window);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // Drawn at 48 pixels in a 56-pixel label, which leaves 4 pixels on each side when centered.
    Picture1->setPixmap(TipPicture(48));
    Picture1->setFixedSize(56, 56);
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setAccessibleName(QStringLiteral("Tip"));

    Label1_0 = new QLabel(QStringLiteral("A Tip to Help You Out..."), this);
    Label1_0->setObjectName(QStringLiteral("Label1_0"));
    QFont heading = Label1_0->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.2);
    Label1_0->setFont(heading);

    lblTipText = new QLabel(this);
    lblTipText->setObjectName(QStringLiteral("lblTipText"));
    lblTipText->setWordWrap(true);
    // Plain text, so tip strings appear as written and are never read as rich text.
    lblTipText->setTextFormat(Qt::PlainText);
    lblTipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTipText->setMinimumHeight(96);
    lblTipText->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Label1_1 = new QLabel(QStringLiteral("There is More Help and FAQ's at the Website!"), this);
    Label1_1->setObjectName(QStringLiteral("Label1_1"));

    lbl_GotoWeb_FAQ = new HotSpot(QStringLiteral("Click to Read Frequently Asked Questions"), this);
    lbl_GotoWeb_FAQ->setObjectName(QStringLiteral("lbl_GotoWeb_FAQ"));
    lbl_GotoWeb_Update = new HotSpot(QStringLiteral("Check for an Updated Version of SNAPWELL"), this);
    lbl_GotoWeb_Update->setObjectName(QStringLiteral("lbl_GotoWeb_Update"));
    for (HotSpot* link : {lbl_GotoWeb_FAQ, lbl_GotoWeb_Update})
        StyleAsLink(link);
    connect(lbl_GotoWeb_FAQ, &HotSpot::Click, this, &frmTip::lbl_GotoWeb_FAQ_Click);
    connect(lbl_GotoWeb_Update, &HotSpot::Click, this, &frmTip::lbl_GotoWeb_Update_Click);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setMinimumWidth(88);
    connect(cmdOK, &QPushButton::clicked, this, &frmTip::cmdOK_Click);

    auto* text = new QVBoxLayout;
    text->setSpacing(8);
    text->addWidget(Label1_0);
    text->addWidget(lblTipText, 1);
    text->addSpacing(4);
    text->addWidget(Label1_1);
    text->addWidget(lbl_GotoWeb_FAQ);
    text->addWidget(lbl_GotoWeb_Update);

    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(Picture1, 0, Qt::AlignTop);
    top->addLayout(text, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);

    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(16, 16, 16, 14);
    all->addLayout(top, 1);
    all->addLayout(buttons);
    // The fixed width lets ShowTip compute the height for it; the text's minimum width keeps the
    // picture column from squeezing it.
    setFixedWidth(430);
    lblTipText->setMinimumWidth(330);
    setTabOrder(lbl_GotoWeb_FAQ, lbl_GotoWeb_Update);
    setTabOrder(lbl_GotoWeb_Update, cmdOK);
    // OK starts with focus and is the default button, so Enter closes the tip.
    cmdOK->setFocus(Qt::OtherFocusReason);
}

frmTip* frmTip::ShowTip(AppContext& ctx, const QString& text, const QString& title)
{
    // An open tip is reused: its text and title are replaced, and no second window opens.
    frmTip* tip = ctx.windows.Show<frmTip>();
    tip->lblTipText->setText(text);
    tip->setWindowTitle(title);
    // Room for the whole text at the window's fixed width.
    tip->layout()->activate();
    // activate() first brings the layout up to date, so totalHeightForWidth reflects the new text.
    tip->resize(tip->width(), tip->layout()->totalHeightForWidth(tip->width()));
    return tip;
}

QPixmap frmTip::TipPicture(int size)
{
    QPixmap pm = DevicePixmap({size, size});
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates are fractions of size, so the picture scales; at 48 the outline pen is 48 /
    // 32 = 1.5 pixels.
    const qreal s = size;
    // Glow, glass, base.
    QRadialGradient glow(QPointF(s / 2, s * 0.4), s / 2);
    glow.setColorAt(0, QColor(255, 214, 90, 150));
    glow.setColorAt(1, QColor(255, 214, 90, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QRectF(0, 0, s, s * 0.8));
    QRadialGradient glass(QPointF(s * 0.42, s * 0.3), s * 0.34);
    glass.setColorAt(0, QColor(255, 250, 205));
    glass.setColorAt(1, QColor(255, 193, 37));
    p.setBrush(glass);
    p.setPen(QPen(QColor(196, 132, 0), s / 32));
    QPainterPath bulb;
    bulb.addEllipse(QRectF(s * 0.22, s * 0.1, s * 0.56, s * 0.52));
    bulb.addRect(QRectF(s * 0.36, s * 0.5, s * 0.28, s * 0.16));
    // simplified() merges the globe and the neck into one outline, so the pen draws no seam where
    // they overlap.
    p.drawPath(bulb.simplified());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 130, 145));
    // The three base bands start at 0.67, 0.75 and 0.83 of the size: 32.16, 36 and 39.84 pixels at
    // 48.
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(s * 0.35, s * (0.67 + i * 0.08), s * 0.3, s * 0.06), 1.5, 1.5);
    p.setBrush(QColor(80, 88, 100));
    p.drawEllipse(QRectF(s * 0.43, s * 0.9, s * 0.14, s * 0.08));
    return pm;
}

void frmTip::cmdOK_Click()
{
    // Runs inside the button's own handler, so the window is deleted later, after this returns.
    ctx.windows.UnloadFromHandler<frmTip>();
}

void frmTip::lbl_GotoWeb_FAQ_Click()
{
    ctx.shell.Open(ctx.web.FaqPage);
}

void frmTip::lbl_GotoWeb_Update_Click()
{
    // The address ends with the running version, through UpdateCheckAddress.
    ctx.shell.Open(ctx.web.UpdateCheckAddress(ctx.ProgramVersion));
}

void frmTip::closeEvent(QCloseEvent* event)
{
    // The close box unloads the window like OK.
    if (!ctx.windows.IsUnloaded(this))
        ctx.windows.UnloadFromHandler<frmTip>();
    // UnloadFromHandler marks the window before calling close(), which re-enters this handler; the
    // IsUnloaded test then skips a second unload, and the event is simply accepted.
    event->accept();
}

}  // namespace snapwell
