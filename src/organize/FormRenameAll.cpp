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
#include "platform/QtText.h"
#include "platform/WaitCursor.h"

namespace snapwell {

FormRenameAll::FormRenameAll(AppContext& ctx, RenameAllRequest request) : m_ctx(ctx), m_request(std::move(request))
{
    setObjectName(QStringLiteral("FormRenameAll"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("SNAPWELL Rename All Files"));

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
    lblText_3 = label("lblText_3", QStringLiteral("pic5"), true);
    lblText_2->setTextInteractionFlags(Qt::TextSelectableByMouse);

    cmbFileType = new QComboBox(this);
    cmbFileType->setObjectName(QStringLiteral("cmbFileType"));
    cmbFileType->setEditable(true);
    for (const char* t : {"*.*", "*.BMP", "*.GIF", "*.JPG", "*.PDF", "*.PSD", "*.TIF"})
        cmbFileType->addItem(QLatin1String(t));
    cmbFileType->setCurrentText(QStringLiteral("*.*"));
    cmbFileType->setAccessibleName(QStringLiteral("File type"));

    frmOptions = new QGroupBox(QStringLiteral("File Format Options"), this);
    frmOptions->setObjectName(QStringLiteral("frmOptions"));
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

    connect(chkPrefix, &QCheckBox::clicked, this, &FormRenameAll::chkPrefix_Click);
    connect(txtPrefix, &QLineEdit::textChanged, this, &FormRenameAll::txtPrefix_Change);
    connect(chkIncFileDate, &QCheckBox::clicked, this, &FormRenameAll::chkIncFileDate_Click);
    connect(chkIncZeros, &QCheckBox::clicked, this, &FormRenameAll::chkIncZeros_Click);
    connect(chkAppendOldFN, &QCheckBox::clicked, this, &FormRenameAll::chkAppendOldFN_Click);
    connect(cmdRenameAll, &QPushButton::clicked, this, &FormRenameAll::cmdRenameAll_Click);
    connect(cmdClose, &QPushButton::clicked, this, &FormRenameAll::cmdClose_Click);

    Form_Load();
}

void FormRenameAll::Form_Load()
{
    lblText_2->setText(m_request.folder);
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
    o.prefixText = S(txtPrefix->text());
    o.fileDate = chkIncFileDate->isChecked();
    o.zeros = chkIncZeros->isChecked();
    o.appendOldName = chkAppendOldFN->isChecked();
    return o;
}

void FormRenameAll::chkPrefix_Click()
{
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

void FormRenameAll::cmdRenameAll_Click()
{
    WaitCursor wait;
    const auto report = [&](int number) {
        wait.Release();
        m_ctx.prompter.Message(Q(ErrorMessage(number)));
    };
    // The folder the window shows, whatever the organizer shows by now.
    const std::string folder = AddBackslash(S(m_request.folder));
    if (chkPrefix->isChecked() && !txtPrefix->text().isEmpty()) {
        if (const NameProblem problem = CheckTypedName(S(txtPrefix->text())); problem != NameProblem::None) {
            wait.Release();
            m_ctx.prompter.Message(Q(NameProblemText(problem)));
            return;
        }
    }
    // Every matching name is taken before the first rename, so a renamed
    // file is never met again; in name order, so the numbers keep the
    // camera's order (the directory's own order is hash order).
    const auto names = m_ctx.fs.List(folder, S(cmbFileType->currentText()),
                                      ListFilter{.normal = true, .hidden = false, .readOnly = true, .sorted = true});
    if (!names) {
        report(names.error().number);
        return;
    }
    const RenameAllOptions options = Options();
    std::int16_t n = 1;
    try {
        for (const DirEntry& entry : *names) {
            std::string stamp;
            if (options.fileDate) {
                FileTime t = m_ctx.fs.ReadLastWriteTime(folder + entry.name);
                if (t == 0)
                    t = entry.lastWrite;  // a read-only file still has its date
                stamp = FileDateStamp(t);
            }
            const std::string newName = RenameAllNewName(entry.name, n, options, stamp);
            if (newName != entry.name) {
                if (Error e = m_ctx.fs.RenameNoReplace(folder + entry.name, folder + newName)) {
                    report(e.number);
                    return;
                }
            }
            n = NextRenameCounter(n);
        }
    } catch (const ErrorException& e) {
        report(e.number());
        return;
    }
    emit FilesRenamed(m_request.folder);
    // Not redrawn now: the sample loses its old-name part the next time it is shown.
    m_sample.oldNamePart.clear();
    wait.Release();
    m_ctx.prompter.Message(QStringLiteral("Done! ") + QString::number(n - 1) + QStringLiteral(" Files were renamed."));
}

void FormRenameAll::cmdClose_Click()
{
    close();
}

}  // namespace snapwell
