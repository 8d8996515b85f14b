/*
 * A window that renames the matching files of one fixed folder as a background job. The
 * constructor builds the widgets and connects each tick box to a handler that rebuilds one part of
 * m_sample and redraws the example name; Options() reads the same ticks for the job.
 * cmdRenameAll_Click starts a RenameAllJob in a JobThread held in m_job. RenameAll_Finished drops
 * that thread, gives back the button and cursor, and emits FilesRenamed so the opener reads its
 * file list again. The destructor drops a run still at work and emits the same signal.
 */
#include "organize/FormRenameAll.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "common/DateTime.h"
#include "common/ErrorMessages.h"
#include "common/Paths.h"
#include "organize/RenameAllJob.h"
#include "platform/Job.h"
#include "platform/QtText.h"

namespace snapwell {

FormRenameAll::FormRenameAll(AppContext& ctx, RenameAllRequest request) : m_ctx(ctx), m_request(std::move(request))
{
    setObjectName(QStringLiteral("FormRenameAll"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("SNAPWELL Rename All Files"));

    // Each label is owned by the window. darkRed gives the bold dark-red look to the two value
    // labels (the folder and the example name) but not to their captions.
    auto label = [this](const char* name, const QString& text, bool darkRed) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        if (darkRed) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, QColor(128, 0, 0));
            l->setPalette(p);
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        return l;
    };
    lblText_0 = label("lblText_0", QStringLiteral("Directory:"), false);
    lblText_2 = label("lblText_2", QString(), true);
    lblText_1 = label("lblText_1", QStringLiteral("New File Format:"), false);
    // Placeholder only: Form_Load, called at the end of the constructor, replaces it with the
    // sample's text before the window is shown.
    lblText_3 = label("lblText_3", QStringLiteral("pic5"), true);
    // The folder label can be selected with the mouse, so its path can be copied.
    lblText_2->setTextInteractionFlags(Qt::TextSelectableByMouse);

    cmbFileType = new QComboBox(this);
    cmbFileType->setObjectName(QStringLiteral("cmbFileType"));
    // The box is editable, so currentText may be any typed pattern, not only a listed one. It goes
    // to the job as it stands.
    cmbFileType->setEditable(true);
    for (const char* t : {"*.*", "*.BMP", "*.GIF", "*.JPG", "*.PDF", "*.PSD", "*.TIF"})
        cmbFileType->addItem(QLatin1String(t));
    cmbFileType->setCurrentText(QStringLiteral("*.*"));
    cmbFileType->setAccessibleName(QStringLiteral("File type"));

    frmOptions = new QGroupBox(QStringLiteral("File Format Options"), this);
    frmOptions->setObjectName(QStringLiteral("frmOptions"));
    // The check boxes are children of the group box, so they sit inside its frame.
    auto check = [this](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, frmOptions);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    chkPrefix = check("chkPrefix", QStringLiteral("Add Prefix?"));
    txtPrefix = new QLineEdit(frmOptions);
    txtPrefix->setObjectName(QStringLiteral("txtPrefix"));
    txtPrefix->setAccessibleName(chkPrefix->text());
    chkIncFileDate = check("chkIncFileDate", QStringLiteral("Add File Date?"));
    chkIncZeros = check("chkIncZeros", QStringLiteral("Include Zeros as Placeholders"));
    chkAppendOldFN = check("chkAppendOldFN", QStringLiteral("Add Old Filename to the End?"));

    cmdRenameAll = new QPushButton(QStringLiteral("Rename"), this);
    cmdRenameAll->setObjectName(QStringLiteral("cmdRenameAll"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* options = new QGridLayout(frmOptions);
    options->addWidget(chkPrefix, 0, 0);
    options->addWidget(txtPrefix, 0, 1);
    options->addWidget(chkIncFileDate, 1, 0, 1, 2);
    options->addWidget(chkIncZeros, 2, 0, 1, 2);
    options->addWidget(chkAppendOldFN, 3, 0, 1, 2);

    auto* top = new QGridLayout;
    top->addWidget(lblText_0, 0, 0);
    top->addWidget(lblText_2, 0, 1);
    top->addWidget(lblText_1, 1, 0);
    top->addWidget(lblText_3, 1, 1);
    top->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmbFileType, 1);
    buttons->addWidget(cmdRenameAll);
    buttons->addWidget(cmdClose);

    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(frmOptions);
    all->addLayout(buttons);
    setMinimumWidth(420);

    // clicked fires on a user's click but not on setChecked from code, so only the user's ticks
    // redraw the sample.
    connect(chkPrefix, &QCheckBox::clicked, this, &FormRenameAll::chkPrefix_Click);
    // textChanged fires on every keystroke. Each keystroke rebuilds the prefix part through the
    // same handler as the tick box.
    connect(txtPrefix, &QLineEdit::textChanged, this, &FormRenameAll::txtPrefix_Change);
    connect(chkIncFileDate, &QCheckBox::clicked, this, &FormRenameAll::chkIncFileDate_Click);
    connect(chkIncZeros, &QCheckBox::clicked, this, &FormRenameAll::chkIncZeros_Click);
    connect(chkAppendOldFN, &QCheckBox::clicked, this, &FormRenameAll::chkAppendOldFN_Click);
    connect(cmdRenameAll, &QPushButton::clicked, this, &FormRenameAll::cmdRenameAll_Click);
    connect(cmdClose, &QPushButton::clicked, this, &FormRenameAll::cmdClose_Click);

    // Form_Load runs last because it needs lblText_2 and lblText_3 to exist.
    Form_Load();
}

void FormRenameAll::Form_Load()
{
    lblText_2->setText(m_request.folder);
    // Starts the sample afresh, so a second call does not keep parts set by earlier ticks.
    m_sample = RenameAllSample{};
    ShowSample();
}

void FormRenameAll::ShowSample()
{
    lblText_3->setText(Q(m_sample.Text()));
}

RenameAllOptions FormRenameAll::Options() const
{
    RenameAllOptions o;
    o.prefix = chkPrefix->isChecked();
    // The prefix text is passed even when the box is unticked; the prefix flag says whether it
    // counts.
    o.prefixText = S(txtPrefix->text());
    o.fileDate = chkIncFileDate->isChecked();
    o.zeros = chkIncZeros->isChecked();
    o.appendOldName = chkAppendOldFN->isChecked();
    return o;
}

void FormRenameAll::chkPrefix_Click()
{
    // Built from both the tick and the current text, so text typed while the box is unticked is
    // already in place when it is ticked.
    m_sample.prefixPart = RenameAllSample::PrefixPart(chkPrefix->isChecked(), S(txtPrefix->text()));
    ShowSample();
}

void FormRenameAll::txtPrefix_Change()
{
    chkPrefix_Click();
}

void FormRenameAll::chkIncFileDate_Click()
{
    m_sample.datePart = RenameAllSample::DatePart(chkIncFileDate->isChecked());
    ShowSample();
}

void FormRenameAll::chkIncZeros_Click()
{
    m_sample.counterPart = RenameAllSample::CounterPart(chkIncZeros->isChecked());
    ShowSample();
}

void FormRenameAll::chkAppendOldFN_Click()
{
    m_sample.oldNamePart = RenameAllSample::OldNamePart(chkAppendOldFN->isChecked());
    ShowSample();
}

FormRenameAll::~FormRenameAll()
{
    // No run was started, or the last one ended (RenameAll_Finished resets m_job): there is
    // nothing to stop or report.
    if (!m_job)
        return;
    // Closed mid-run: the run stops after the rename at hand (this waits for
    // that one only), and the opener reads the folder as it is left.
    m_job.reset();
    // Sent even though the run may have renamed only part of the files, so the opener shows the
    // folder as it was left.
    emit FilesRenamed(m_request.folder);
}

void FormRenameAll::cmdRenameAll_Click()
{
    if (m_job)
        return;  // one run at a time (the button waits for it)
    // An empty prefix, or one that is not ticked, is not checked; only a prefix that will be used
    // must be a valid name.
    if (chkPrefix->isChecked() && !txtPrefix->text().isEmpty()) {
        if (const NameProblem problem = CheckTypedName(S(txtPrefix->text())); problem != NameProblem::None) {
            m_ctx.prompter.Message(Q(NameProblemText(problem)));
            return;
        }
    }
    // The folder the window shows, whatever the organizer shows by now. The
    // files are renamed beside the window; the result comes back in a slot.
    auto job = std::make_unique<RenameAllJob>(m_ctx.fs, S(m_request.folder), S(cmbFileType->currentText()), Options());
    // Connected before the job moves into the JobThread, while job.get() still points to it, so no
    // Finished can be missed.
    connect(job.get(), &RenameAllJob::Finished, this, &FormRenameAll::RenameAll_Finished);
    m_job = std::make_unique<JobThread>(std::move(job));
    // The wait cursor lives in m_wait until RenameAll_Finished resets it.
    m_wait.emplace();
    cmdRenameAll->setEnabled(false);
    m_job->Start();
}

void FormRenameAll::RenameAll_Finished(const RenameAllResult& result)
{
    m_job.reset();  // Run() has returned; this joins the thread
    m_wait.reset();
    cmdRenameAll->setEnabled(true);
    // A failed run shows its error and emits no FilesRenamed.
    if (result.ErrorNumber) {
        m_ctx.prompter.Message(Q(ErrorMessage(result.ErrorNumber)));
        return;
    }
    emit FilesRenamed(m_request.folder);
    // Not redrawn now: the sample loses its old-name part the next time it is shown.
    m_sample.oldNamePart.clear();
    m_ctx.prompter.Message(QStringLiteral("Done! ") + QString::number(result.Renamed) +
                           QStringLiteral(" Files were renamed."));
}

void FormRenameAll::cmdClose_Click()
{
    // The window has WA_DeleteOnClose, so closing it deletes it and runs the destructor, which
    // handles a run still at work.
    close();
}

}  // namespace snapwell
