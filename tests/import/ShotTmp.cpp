/*
 * Saves screenshots of the floppy window and its preview to /tmp after loading a prepared medium,
 * with no assertions. It copies the prepared medium, opens the window, then opens the preview,
 * moves to its next page and clicks the first picture.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include "import/FormFloppy.h"
#include "import/From411Preview.h"
#include "support/TestDoubles.h"
#include "widgets/FileListBox.h"
#include "widgets/ImageBox.h"
using namespace snapwell;
TEST(Shot, Windows)
{
    test::TestWorld w;
    w.UseStandardSettings();
    // "cp -a" with "/." copies the folder's contents, hidden files included, into host A.
    QProcess::execute("sh", {"-c", "cp -a /tmp/imp-floppy/. '" + w.HostA() + "/'"});
    // These folders exist only so that they appear in the screenshots.
    QDir(w.HostC()).mkpath("Pics/Trip 2000");
    QDir(w.HostC()).mkpath("Pics/Family");
    auto* f = w.ctx->windows.Show<FormFloppy>();
    QApplication::processEvents();
    f->grab().save("/tmp/imp-shot-floppy.png");
    f->findChild<QPushButton*>("Preview")->click();
    auto* p = w.ctx->windows.Find<From411Preview>();
    p->findChild<QPushButton*>("Next3")->click();
    emit p->findChild<ImageBox*>("img411BMP_1")->Click();
    QApplication::processEvents();
    p->grab().save("/tmp/imp-shot-preview.png");
    f->grab().save("/tmp/imp-shot-floppy2.png");
}
