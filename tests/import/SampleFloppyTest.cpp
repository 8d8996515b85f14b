/*
 * Builds a sample camera floppy with the external maker tool and checks it from two sides. The
 * first test checks the files directly: stills, thumbnails, clips, hidden files and permissions.
 * The second imports the whole medium through the floppy window with date-time names and clearing
 * on, then checks what reached the pictures folder and what stayed on the medium.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

#include "import/FormFloppy.h"
#include "import/From411Preview.h"
#include "support/TestDoubles.h"
#include "widgets/FileListBox.h"
#include "widgets/ImageBox.h"

using namespace snapwell;
using namespace snapwell::test;

namespace {

bool MakeSampleFloppy(const QString& dir)
{
    QProcess tool;
    tool.start(QString(SNAPWELL_BINARY_DIR) + "/snapwell-make-sample-floppy", {dir});
    // False when the tool runs past 120 seconds, crashes or exits non-zero, so a failed build
    // stops the test at its ASSERT.
    return tool.waitForFinished(120000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

TEST(SampleFloppy, LooksLikeACameraMedium)
{
    TestWorld w;
    ASSERT_TRUE(MakeSampleFloppy(w.HostA()));
    const QDir a(w.HostA());
    // Each "?" matches exactly one character, so only stills with a three-character number match
    // this pattern.
    const QStringList stills = a.entryList({"MVC-???F.JPG"}, QDir::Files);
    ASSERT_GE(stills.size(), 10);
    for (const QString& still : stills) {
        const QImage img(a.filePath(still));
        EXPECT_EQ(img.size(), QSize(640, 480)) << still.toStdString();
        // Each still has a thumbnail beside it with the same name and ".411" in place of ".JPG".
        const QFileInfo thumb(a.filePath(QString(still).replace(".JPG", ".411")));
        // 64 × 48 = 3072 pixels at six bytes per four pixels gives 4608 bytes.
        EXPECT_EQ(thumb.size(), 64 * 48 * 6 / 4) << still.toStdString();  // Y Y Y Y Cb Cr per 4 pixels
    }
    const QStringList clips = a.entryList({"*.MPG"}, QDir::Files);
    ASSERT_EQ(clips.size(), 2);
    for (const QString& clip : clips) {
        QFile f(a.filePath(clip));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        EXPECT_TRUE(b.startsWith(QByteArray("\x00\x00\x01\xba", 4)));            // pack
        EXPECT_TRUE(b.endsWith(QByteArray("\x00\x00\x01\xb9", 4)));              // end of stream
        const int seq = b.indexOf(QByteArray("\x00\x00\x01\xb3", 4));          // sequence header
        ASSERT_GE(seq, 0);
        const auto byte = [&](int i) { return static_cast<unsigned char>(b.at(seq + 4 + i)); };
        // Reads the 12 bits that follow the start code: bytes 0x0A, 0x00 give (0x0A << 4) | (0x00
        // >> 4) = 160. The next line takes the low nibble of byte 1 and all of byte 2 as the
        // following 12-bit field.
        EXPECT_EQ((byte(0) << 4) | (byte(1) >> 4), 160);
        EXPECT_EQ(((byte(1) & 0x0f) << 8) | byte(2), 112);
    }
    const QStringList hidden = a.entryList({".*"}, QDir::Files | QDir::Hidden);
    EXPECT_FALSE(hidden.isEmpty());
    const QStringList all = a.entryList(QDir::Files);
    // At least one file must be without owner write permission, so the import has to clear
    // read-only files too.
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const QString& n) {
        return !(QFileInfo(a.filePath(n)).permissions() & QFileDevice::WriteOwner);
    }));
}

TEST(SampleFloppy, ImportsWholeUnderDateTimeNamesAndClears)
{
    TestWorld w;
    w.UseStandardSettings();
    ASSERT_TRUE(MakeSampleFloppy(w.HostA()));
    auto* f = w.ctx->windows.Show<FormFloppy>();
    FileListBox* list = f->File1List();
    const int listed = list->ListCount();
    // On opening, every row of the list is selected.
    EXPECT_EQ(list->SelectedCount(), listed);
    EXPECT_EQ(listed, QDir(w.HostA()).entryList({"*.JPG", "*.MPG"}, QDir::Files).size());

    // The preview shows the medium's pictures.
    f->findChild<QPushButton*>("Preview")->click();
    auto* p = w.ctx->windows.Find<From411Preview>();
    ASSERT_TRUE(p);
    // Waits up to 30 seconds for the preview to finish reading the medium before its picture boxes
    // are checked.
    ASSERT_TRUE(QTest::qWaitFor([p] { return !p->Listing(); }, 30000));  // the page follows the medium's read
    EXPECT_TRUE(p->findChild<ImageBox*>("img411BMP_1")->HasPicture());
    EXPECT_TRUE(p->findChild<ImageBox*>("img411BMP_2")->HasPicture());
    p->close();
    // Opening the preview empties the list's selection, as the journey test asserts.
    f->findChild<QPushButton*>("Command4")->click();  // select all again

    // Both answers are queued before the click because the naming prompt and the clear question
    // are raised while the copy runs.
    w.prompter.QueueInput("DateTime");
    f->findChild<QCheckBox*>("chkDelafterCopy")->setChecked(true);
    w.prompter.QueueAnswer(Answer::Yes);
    f->findChild<QPushButton*>("Command2")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->IsImportRunning(); }, 60000));
    EXPECT_TRUE(w.prompter.LastText().startsWith("Finished Copying and Deleting Files.")) << w.prompter.LastText().toStdString();

    const QStringList copied = QDir(w.HostC() + "/Pics").entryList(QDir::Files);
    EXPECT_EQ(copied.size(), listed);
    // Each name is two-digit groups in brackets, then "_", a number and the extension, as the
    // date-time naming builds it.
    const QRegularExpression stamped(R"(^\[\d\d_\d\d_\d\d\]\[\d\d_\d\d\]_\d+\.(JPG|MPG)$)");
    for (const QString& n : copied)
        EXPECT_TRUE(stamped.match(n).hasMatch()) << n.toStdString();
    // Every listed picture and clip was copied and left the medium; the hidden
    // and other files were not copied, so they stay.
    for (const QString& n : QDir(w.HostA()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(n.startsWith('.') || !(n.endsWith(".JPG", Qt::CaseInsensitive) || n.endsWith(".MPG", Qt::CaseInsensitive)))
            << n.toStdString();
}

}  // namespace
