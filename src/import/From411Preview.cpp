/*
 * Shows the medium's pictures three at a time, so the user can toggle each one's selection and
 * page back and forth. Each page turn lists the medium's folders again on a background job in
 * ReadMedium. Medium_Listed then builds the camera-ordered names and asks the page helpers which
 * three slots to fill, and ShowPage decodes those slots in parallel and displays them. Only one
 * listing runs at a time; arrow clicks that arrive meanwhile wait in m_pendingTurns and are
 * replayed in order. Selection is read through the request's selectedNames callback, and each
 * toggle is reported with NameClicked, so the selection itself lives with the caller.
 */
#include "import/From411Preview.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "common/Paths.h"
#include "import/ImportNaming.h"
#include "platform/DecodePool.h"
#include "platform/FolderListJob.h"
#include "platform/Job.h"
#include "platform/QtText.h"
#include "platform/WaitCursor.h"
#include "widgets/HotSpot.h"
#include "widgets/ImageBox.h"

namespace snapwell {

namespace {

// Each box has the camera's 4:3 shape.
constexpr int kBoxWidth = 240;
constexpr int kBoxHeight = 180;

}  // namespace

// WA_DeleteOnClose makes the window free itself when closed. Form_Load starts the first listing at
// once, so the window opens with a busy cursor and empty boxes until that listing arrives.
From411Preview::From411Preview(AppContext& ctx, PreviewRequest request)
    : QWidget(nullptr), m_ctx(ctx), m_request(std::move(request))
{
    setObjectName(QStringLiteral("From411Preview"));
    setAttribute(Qt::WA_DeleteOnClose);
    BuildControls();
    Form_Load();
}

// A listing still under way is handed to JobThread::Abandon rather than reset here.
From411Preview::~From411Preview()
{
    if (m_listing)
        JobThread::Abandon(std::move(m_listing));
}

void From411Preview::BuildControls()
{
    setWindowTitle(QStringLiteral("snapWELL File Preview"));
    Label2 = new QLabel(
        QStringLiteral("Click a Picture to Select it For Copying. Click Again to Deselect the Picture."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    QFont f = Label2->font();
    f.setBold(true);
    Label2->setFont(f);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    // Each column is a fixed 240x180 cell holding the image box with a red frame laid exactly over
    // it. The frame ignores the mouse so clicks reach the box, and a visible frame is what marks a
    // picture as selected.
    for (int k = 0; k < 3; ++k) {
        auto* cell = new QWidget(this);
        cell->setFixedSize(kBoxWidth, kBoxHeight);
        auto* box = new ImageBox(cell);
        box->setObjectName(QStringLiteral("img411BMP_%1").arg(k));
        box->SetStretch(false);  // fitted: turned and portrait pictures keep their shape
        box->setGeometry(0, 0, kBoxWidth, kBoxHeight);
        box->setFrameShape(QFrame::Box);
        box->setStyleSheet(QStringLiteral("background: #d8d8d8; border: 1px solid #808080;"));
        box->setCursor(Qt::PointingHandCursor);
        box->setAccessibleName(QStringLiteral("Picture %1").arg(k + 1));
        // Tab to a picture, Space toggles it; read out as a check box.
        MakePressable(box, QAccessible::CheckBox);
        auto* frame = new QFrame(cell);
        frame->setObjectName(QStringLiteral("shpSelectedPic_%1").arg(k));
        frame->setGeometry(0, 0, kBoxWidth, kBoxHeight);
        frame->setStyleSheet(QStringLiteral("QFrame { border: 2px solid red; background: transparent; }"));
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
        frame->hide();
        auto* name = new QLabel(this);
        name->setObjectName(QStringLiteral("labFileName_%1").arg(k));
        name->setAlignment(Qt::AlignCenter);
        img411BMP[k] = box;
        shpSelectedPic[k] = frame;
        labFileName[k] = name;
        grid->addWidget(cell, 0, k, Qt::AlignCenter);
        grid->addWidget(name, 1, k);
        // k is captured by value, so each box reports its own column.
        connect(box, &ImageBox::Click, this, [this, k] { img411BMP_Click(k); });
    }

    Prev3 = new QPushButton(this);
    Prev3->setObjectName(QStringLiteral("Prev3"));
    Prev3->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    Prev3->setIconSize(QSize(24, 24));
    Prev3->setToolTip(QStringLiteral("See the Previous 3 Pictures"));
    Prev3->setAccessibleName(Prev3->toolTip());
    Close = new QPushButton(QStringLiteral("Done"), this);
    Close->setObjectName(QStringLiteral("Close"));
    Close->setToolTip(QStringLiteral("Click Done When You have Made Your Selection Changes"));
    Close->setDefault(true);
    Next3 = new QPushButton(this);
    Next3->setObjectName(QStringLiteral("Next3"));
    Next3->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    Next3->setIconSize(QSize(24, 24));
    Next3->setToolTip(QStringLiteral("See The Next 3 Pictures"));
    Next3->setAccessibleName(Next3->toolTip());
    for (QPushButton* b : {Prev3, Close, Next3})
        b->setFixedSize(96, 36);
    // Hidden buttons keep their place, so the others do not move.
    for (QPushButton* b : {Prev3, Next3}) {
        QSizePolicy keep = b->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        b->setSizePolicy(keep);
    }
    grid->addWidget(Prev3, 2, 0, Qt::AlignCenter);
    grid->addWidget(Close, 2, 1, Qt::AlignCenter);
    grid->addWidget(Next3, 2, 2, Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addLayout(grid);
    // The window takes the size of its content and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Prev3, &QPushButton::clicked, this, &From411Preview::Prev3_Click);
    connect(Next3, &QPushButton::clicked, this, &From411Preview::Next3_Click);
    connect(Close, &QPushButton::clicked, this, &From411Preview::Close_Click);
}

// Drops one trailing backslash from the base, e.g. "A:\DCIM\" becomes "A:\DCIM"; an empty base
// stays empty.
std::string From411Preview::Folder() const
{
    std::string base = S(m_base);
    if (!base.empty() && base.back() == '\\')
        base.pop_back();
    return base;
}

namespace {

// The camera's pictures: JPEG, then what phones and cameras write today.
const char* const kPreviewPatterns = kImportPreviewPattern;

}  // namespace

void From411Preview::ReadMedium(PageTurn turn)
{
    if (m_listing) {
        m_pendingTurns.push_back(turn);  // turned in order, one after the other
        return;
    }
    // Each page reads the medium again, beside the window: a slow medium
    // does not hold it. The page follows in the slot.
    std::vector<std::string> folders;
    // With no subfolders, a single empty entry lists the base folder itself. Otherwise each
    // subfolder gets a trailing backslash, e.g. "100CAM" lists Folder() joined with "100CAM\".
    const QStringList subs = m_subFolders.isEmpty() ? QStringList{QString()} : m_subFolders;
    for (const QString& sub : subs)
        folders.push_back(JoinPath(Folder(), sub.isEmpty() ? std::string() : S(sub) + "\\"));
    auto job = std::make_unique<FolderListJob>(m_ctx.fs, std::move(folders), kPreviewPatterns, ListFilter{});
    connect(job.get(), &FolderListJob::Finished, this,
            [this, turn](const FolderListing& listing) { Medium_Listed(turn, listing); });
    m_listing = std::make_unique<JobThread>(std::move(job));
    // The arrows stay enabled (greying one would move the keyboard's focus
    // off it); a click meanwhile is turned after this page.
    setCursor(Qt::BusyCursor);
    m_listing->Start();
}

void From411Preview::Medium_Listed(PageTurn turn, const FolderListing& listing)
{
    m_listing.reset();  // Run() has returned; this joins the thread
    unsetCursor();
    // The camera's order (folder, then name), as the import window lists the same files.
    std::vector<std::string> names;
    const QStringList subs = m_subFolders.isEmpty() ? QStringList{QString()} : m_subFolders;
    // listing.Names is indexed in step with subs; the double bound stops at the shorter of the
    // two. Each name gets its subfolder prefix, e.g. "100CAM\IMG_0001.JPG", so all names are
    // relative to Folder().
    for (std::size_t i = 0; i < listing.Names.size() && i < static_cast<std::size_t>(subs.size()); ++i) {
        const QString& sub = subs[static_cast<qsizetype>(i)];
        const std::string prefix = sub.isEmpty() ? std::string() : S(sub) + "\\";
        for (const std::string& name : listing.Names[i])
            names.push_back(prefix + name);
    }
    switch (turn) {
    case PageTurn::Open:
        ShowPage(OpenPreviewPage(names, Folder(), S(m_request.startPicture)));
        break;
    case PageTurn::Next:
        ShowPage(NextPreviewPage(names, CurrentPage()));
        break;
    case PageTurn::Prev:
        ShowPage(PrevPreviewPage(names, CurrentPage()));
        break;
    }
    // A click that came meanwhile, if its arrow is still there to take it.
    while (!m_pendingTurns.empty()) {
        const PageTurn next = m_pendingTurns.front();
        m_pendingTurns.erase(m_pendingTurns.begin());
        if (!(next == PageTurn::Next ? Next3 : Prev3)->isHidden()) {
            ReadMedium(next);
            break;
        }
    }
}

void From411Preview::Form_Load()
{
    // A non-empty folder in the request wins over the medium's root.
    m_base = m_request.folder.isEmpty() ? m_request.mediumRoot : m_request.folder;
    m_subFolders = m_request.subFolders;
    ReadMedium(PageTurn::Open);
}

// Only the slot names are filled, taken from the labels; the other PreviewSlot fields keep their
// defaults.
PreviewPage From411Preview::CurrentPage() const
{
    PreviewPage page;
    for (std::size_t k = 0; k < 3; ++k)
        page.slot[k].name = S(labFileName[k]->text());
    return page;
}

void From411Preview::ShowPage(const PreviewPage& page)
{
    // A slot with a negative position is empty. A slot whose path ToHost cannot map keeps an empty
    // host path; nothing is decoded for it and its box is cleared below.
    WaitCursor wait;
    // The three pictures are decoded side by side, each at its box's size.
    std::array<QString, 3> hostPaths;
    std::array<QSize, 3> bounds;
    for (std::size_t k = 0; k < 3; ++k) {
        const PreviewSlot& slot = page.slot[k];
        if (slot.position < 0)
            continue;
        if (const auto host = m_ctx.fs.drives().ToHost(JoinPath(Folder(), slot.name))) {
            hostPaths[k] = Q(*host);
            bounds[k] = img411BMP[k]->DecodeBound();
        }
    }
    // The arrays are captured by value, so the three pool workers never touch the window's
    // widgets; Take(k) collects slot k's image.
    DecodePool<QImage> decoded(3, [hostPaths, bounds](std::size_t k) {
        return hostPaths[k].isEmpty() ? QImage() : ImageBox::DecodeToFit(hostPaths[k], bounds[k]);
    });
    for (std::size_t k = 0; k < 3; ++k) {
        const PreviewSlot& slot = page.slot[k];
        const QString name = Q(slot.name);
        labFileName[k]->setText(name);
        if (!hostPaths[k].isEmpty())
            img411BMP[k]->SetPicture(decoded.Take(k), hostPaths[k]);
        else
            img411BMP[k]->Clear();
        // The frame shows only for a real slot whose name is currently selected, so empty slots
        // never look selected.
        shpSelectedPic[k]->setVisible(slot.position >= 0 && IsNameSelected(name) == 1);
        ShowSlotState(k);
    }
    Prev3->setVisible(page.prevVisible);
    Next3->setVisible(page.nextVisible);
}

void From411Preview::Next3_Click()
{
    ReadMedium(PageTurn::Next);
}

void From411Preview::Prev3_Click()
{
    ReadMedium(PageTurn::Prev);
}

// Returns 1 or 0 rather than a bool. With no selectedNames callback, nothing counts as selected.
int From411Preview::IsNameSelected(const QString& name) const
{
    if (!m_request.selectedNames)
        return 0;
    return m_request.selectedNames().contains(name, Qt::CaseSensitive) ? 1 : 0;
}

// Clicks on an empty slot are ignored. The new state is the opposite of the frame's current
// visibility, and it is emitted before the frame is updated.
void From411Preview::img411BMP_Click(int index)
{
    const QString name = labFileName[static_cast<std::size_t>(index)]->text();
    if (name.isEmpty())
        return;
    QFrame* frame = shpSelectedPic[static_cast<std::size_t>(index)];
    const bool select = !frame->isVisible();
    emit NameClicked(name, select);
    frame->setVisible(select);
    ShowSlotState(static_cast<std::size_t>(index));
}

void From411Preview::ShowSlotState(std::size_t k)
{
    // Only slots with a name take the keyboard; a screen reader hears the
    // name and whether it is selected.
    ImageBox* box = img411BMP[k];
    const QString name = labFileName[k]->text();
    // Focus moves away before the box is made unfocusable; otherwise it would stay on a box that
    // takes no keys.
    if (name.isEmpty() && box->hasFocus())
        focusNextChild();
    box->setFocusPolicy(name.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    box->setAccessibleName(name.isEmpty() ? QStringLiteral("Picture %1").arg(k + 1) : name);
    // The property mirrors the red frame, true when the slot is selected.
    box->setProperty("snapwellChecked", !shpSelectedPic[k]->isHidden());
}

// Done is emitted before close(), which also deletes the window because of WA_DeleteOnClose.
void From411Preview::Close_Click()
{
    emit Done();
    close();
}

}  // namespace snapwell
