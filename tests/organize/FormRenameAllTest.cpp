#include <gtest/gtest.h>

#include <utime.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "common/Paths.h"
#include "organize/FormRenameAll.h"
#include "organize/FormView.h"
#include "platform/WaitCursor.h"
#include "support/TestDoubles.h"
#include "widgets/DirListBox.h"
#include "widgets/FileListBox.h"
#include "support/WidgetFind.h"

using namespace snapwell;

namespace {

class RenameAllTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.UseStandardSettings();
        organizer = world.ctx->windows.Show<FormView>();
        organizer->findChild<QAction*>("mnuRenameAll")->trigger();
        window = world.ctx->windows.Find<FormRenameAll>();
        ASSERT_NE(window, nullptr);
    }

    QString Pics() const { return world.HostC() + "/Pics"; }
    QStringList Files() const
    {
        QStringList names = QDir(Pics()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        return names;
    }
    template <class T>
    T* Find(const char* name) const
    {
        return test::Child<T>(window, name);
    }
    void Tick(const char* box)
    {
        // A real click, so the window sees it as the user would.
        QTest::mouseClick(Find<QCheckBox>(box), Qt::LeftButton, {}, QPoint(6, Find<QCheckBox>(box)->height() / 2));
    }
    QString Sample() const { return Find<QLabel>("lblText_3")->text(); }
    // Clicks "Rename" and waits for the run to end.
    void Run()
    {
        Find<QPushButton>("cmdRenameAll")->click();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->Renaming(); }, 20000));
    }

    test::TestWorld world;
    FormView* organizer = nullptr;
    FormRenameAll* window = nullptr;
};

}  // namespace

TEST_F(RenameAllTest, DefaultOptionsRenameEveryFileOnceAndRefreshTheOrganizer)
{
    world.WriteFile("c/Pics/PIC00001.JPG", "1");
    world.WriteFile("c/Pics/PIC00002.JPG", "2");
    world.WriteFile("c/Pics/readme.txt", "3");
    world.WriteFile("c/Pics/a.jpeg", "4");
    world.WriteFile("c/Pics/.hidden.JPG", "5");
    QDir(Pics()).mkpath("sub.JPG");
    organizer->RefreshFileList();
    ASSERT_EQ(organizer->findChild<FileListBox*>("File1")->ListCount(), 2);

    EXPECT_EQ(Find<QLabel>("lblText_2")->text(), "C:\\Pics");
    EXPECT_EQ(Find<QComboBox>("cmbFileType")->currentText(), "*.*");
    Run();
    EXPECT_EQ(world.prompter.LastText(), "Done! 4 Files were renamed.");
    EXPECT_FALSE(WaitCursor::AnyActive());
    // Each of the four got one number of 1..4, with its own extension rule;
    // the hidden file and the folder were left alone.
    const QStringList after = Files();
    EXPECT_TRUE(after.contains(".hidden.JPG"));
    EXPECT_TRUE(QFileInfo(Pics() + "/sub.JPG").isDir());
    QStringList renamed = after;
    renamed.removeAll(".hidden.JPG");
    ASSERT_EQ(renamed.size(), 4);
    QSet<QString> numbers;
    for (const QString& name : renamed) {
        ASSERT_TRUE(name.startsWith("pic")) << name.toStdString();
        QString number = name.mid(3);
        number = number.left(number.indexOf('.') < 0 ? number.size() : number.indexOf('.'));
        numbers.insert(number);
    }
    EXPECT_EQ(numbers, (QSet<QString>{"1", "2", "3", "4"}));
    // Contents went with their names: the two JPGs keep their extension,
    // a.jpeg has none by the rule and readme.txt keeps ".txt".
    EXPECT_EQ(renamed.filter(".JPG").size(), 2);
    EXPECT_EQ(renamed.filter(".txt").size(), 1);
    EXPECT_EQ(renamed.filter(QRegularExpression("^pic\\d$")).size(), 1);
    // The organizer's list was read again: its two JPGs have their new names.
    auto* list = organizer->findChild<FileListBox*>("File1");
    ASSERT_EQ(list->ListCount(), 2);
    EXPECT_TRUE(list->Name(0).startsWith("pic"));
}

TEST_F(RenameAllTest, AllOptionsAndTheSampleLabel)
{
    world.WriteFile("c/Pics/PIC00003.JPG", "3");
    world.WriteFile("c/Pics/other.GIF", "g");
    // 7 January 1999, 12:00 UTC.
    utimbuf times{915710400, 915710400};
    ASSERT_EQ(::utime((Pics() + "/PIC00003.JPG").toLocal8Bit().constData(), &times), 0);

    EXPECT_EQ(Sample(), "pic5");
    Tick("chkPrefix");
    QTest::keyClicks(Find<QLineEdit>("txtPrefix"), "x");
    EXPECT_EQ(Sample(), "x_pic5");
    Tick("chkIncFileDate");
    Tick("chkIncZeros");
    Tick("chkAppendOldFN");
    EXPECT_EQ(Sample(), "x_01_07_99_pic0005_OldName");

    auto* type = Find<QComboBox>("cmbFileType");
    type->setCurrentIndex(type->findText("*.JPG"));
    Run();
    EXPECT_EQ(world.prompter.LastText(), "Done! 1 Files were renamed.");
    EXPECT_EQ(Files(), (QStringList{"other.GIF", "x_01_07_99_pic00001_PIC00003.JPG"}));

    // After the run the old-name part is gone from the next sample shown,
    // until its box is clicked again.
    EXPECT_EQ(Sample(), "x_01_07_99_pic0005_OldName");
    Tick("chkIncZeros");
    EXPECT_EQ(Sample(), "x_01_07_99_pic5");
    Tick("chkAppendOldFN");  // untick
    Tick("chkAppendOldFN");  // tick
    EXPECT_EQ(Sample(), "x_01_07_99_pic5_OldName");
}

TEST_F(RenameAllTest, CollisionMidRunEndsWithTheErrorAndLosesNothing)
{
    for (const char* name : {"a.GIF", "b.GIF", "c.GIF"})
        world.WriteFile(QString("c/Pics/") + name, name);
    // The second new name is taken (by a folder, which the pattern never lists).
    QDir(Pics()).mkpath("pic2.GIF");
    auto* type = Find<QComboBox>("cmbFileType");
    type->setEditText("*.gif");
    Find<QComboBox>("cmbFileType")->setCurrentText("*.gif");
    organizer->findChild<QComboBox*>("cmbFile1Type")->setCurrentIndex(3);
    emit organizer->findChild<QComboBox*>("cmbFile1Type")->activated(3);
    const QStringList listedBefore = [&] {
        QStringList out;
        auto* list = organizer->findChild<FileListBox*>("File1");
        for (int i = 0; i < list->ListCount(); ++i)
            out << list->Name(i);
        return out;
    }();

    Run();
    EXPECT_EQ(world.prompter.LastText(), "An Error Occured. Message 58");
    EXPECT_FALSE(WaitCursor::AnyActive());
    // One file renamed, the others untouched, every content still there.
    const QStringList after = Files();
    ASSERT_EQ(after.size(), 3);
    EXPECT_TRUE(after.contains("pic1.GIF"));
    QStringList contents;
    for (const QString& name : after) {
        QFile f(Pics() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        contents << QString::fromLatin1(f.readAll());
    }
    contents.sort();
    EXPECT_EQ(contents, (QStringList{"a.GIF", "b.GIF", "c.GIF"}));
    // The organizer's list was not read again.
    auto* list = organizer->findChild<FileListBox*>("File1");
    QStringList listedAfter;
    for (int i = 0; i < list->ListCount(); ++i)
        listedAfter << list->Name(i);
    EXPECT_EQ(listedAfter, listedBefore);
}

TEST_F(RenameAllTest, RenamesTheFolderItShowsWhereverTheOrganizerGoes)
{
    // The organizer moves on: the run still renames the folder the window
    // names, and leaves the organizer's new folder alone.
    world.WriteFile("c/Pics/one.JPG", "a");
    QDir(Pics()).mkpath("Later");
    world.WriteFile("c/Pics/Later/two.BMP", "b");
    ASSERT_FALSE(organizer->findChild<DirListBox*>("Dir1")->SetPath("C:\\Pics\\Later"));
    EXPECT_EQ(Find<QLabel>("lblText_2")->text(), "C:\\Pics");  // set once, when opened
    Find<QComboBox>("cmbFileType")->setCurrentText("*.JPG");
    Run();
    EXPECT_EQ(world.prompter.LastText(), "Done! 1 Files were renamed.");
    EXPECT_TRUE(QFile::exists(Pics() + "/pic1.JPG"));
    EXPECT_TRUE(QFile::exists(Pics() + "/Later/two.BMP"));

    // The organizer is gone: the window keeps working on its folder.
    QPointer<FormView> guard(organizer);
    organizer->findChild<QPushButton*>("Command3")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(guard.isNull());
    world.WriteFile("c/Pics/three.GIF", "c");
    world.prompter.Clear();
    Find<QComboBox>("cmbFileType")->setCurrentText("*.GIF");
    Run();
    EXPECT_EQ(world.prompter.LastText(), "Done! 1 Files were renamed.");
    EXPECT_TRUE(QFile::exists(Pics() + "/pic1.GIF"));

    world.prompter.Clear();
    Find<QComboBox>("cmbFileType")->setCurrentText("*.PSD");
    Run();
    EXPECT_EQ(world.prompter.LastText(), "Done! 0 Files were renamed.");
}

TEST_F(RenameAllTest, AskedAgainFromAnotherFolderItRenamesTheFolderTheOrganizerShows)
{
    world.WriteFile("c/Pics/one.JPG", "a");
    QDir(Pics()).mkpath("Later");
    world.WriteFile("c/Pics/Later/two.JPG", "b");
    ASSERT_FALSE(organizer->findChild<DirListBox*>("Dir1")->SetPath("C:\\Pics\\Later"));

    // The window still open on the old folder gives way to one for the folder shown.
    QPointer<FormRenameAll> first(window);
    organizer->findChild<QAction*>("mnuRenameAll")->trigger();
    EXPECT_TRUE(first.isNull());
    window = world.ctx->windows.Find<FormRenameAll>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Find<QLabel>("lblText_2")->text(), "C:\\Pics\\Later");

    // Asked again on the same folder, the open window is only brought forward.
    Find<QComboBox>("cmbFileType")->setCurrentText("*.JPG");
    organizer->findChild<QAction*>("mnuRenameAll")->trigger();
    EXPECT_EQ(world.ctx->windows.Find<FormRenameAll>(), window);
    EXPECT_EQ(Find<QComboBox>("cmbFileType")->currentText(), "*.JPG");

    Run();
    EXPECT_EQ(world.prompter.LastText(), "Done! 1 Files were renamed.");
    EXPECT_TRUE(QFile::exists(Pics() + "/Later/pic1.JPG"));
    EXPECT_TRUE(QFile::exists(Pics() + "/one.JPG"));
}

TEST_F(RenameAllTest, ExtensionsCountCharactersAndAPrefixMayNotLeaveTheFolder)
{
    world.WriteFile(QString::fromUtf8("c/Pics/Foto.\u00e9\u00e9"), "1");
    world.WriteFile(QString::fromUtf8("c/Pics/Bild.jp\u00e9"), "2");

    // A prefix that would move the files elsewhere: refused, nothing renamed.
    Tick("chkPrefix");
    for (const char* prefix : {"../up", "a\\b", "..", "x\ty"}) {
        SCOPED_TRACE(prefix);
        world.prompter.Clear();
        Find<QLineEdit>("txtPrefix")->setText(QString::fromUtf8(prefix));
        Run();
        EXPECT_EQ(world.prompter.texts(),
                  QStringList{QString::fromStdString(NameProblemText(CheckTypedName(prefix)))});
        EXPECT_FALSE(WaitCursor::AnyActive());
        EXPECT_EQ(Files(), (QStringList{QString::fromUtf8("Bild.jp\u00e9"), QString::fromUtf8("Foto.\u00e9\u00e9")}));
    }
    EXPECT_EQ(QDir(world.HostC()).entryList(QDir::Files), QStringList{});

    Tick("chkPrefix");
    world.prompter.Clear();
    Run();
    EXPECT_EQ(world.prompter.LastText(), "Done! 2 Files were renamed.");
    // Each keeps its own extension, whole characters.
    QStringList extensions;
    for (const QString& f : Files())
        extensions << f.mid(f.indexOf('.'));
    extensions.sort();
    EXPECT_EQ(extensions, (QStringList{QString::fromUtf8(".jp\u00e9"), QString::fromUtf8(".\u00e9\u00e9")}));
    for (const QString& f : Files())
        EXPECT_TRUE(f.startsWith("pic")) << f.toStdString();
}

// The camera's order survives: pic1 is the first picture by name, whatever
// order the directory returns its names in.
TEST_F(RenameAllTest, NumbersTheFilesInNameOrderNotDirectoryOrder)
{
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names << QString("MVC-%1F.JPG").arg(i, 3, 10, QChar('0'));
    for (const int i : {9, 4, 6, 1, 12, 3, 8, 11, 2, 7, 5, 10})  // created out of order
        world.WriteFile("c/Pics/" + names[i - 1], names[i - 1].toLatin1());
    std::vector<std::string> directoryOrder;
    const auto listing = world.ctx->fs.List("C:\\Pics", "*.*", ListFilter{.sorted = false});
    for (const DirEntry& e : listing.value())
        directoryOrder.push_back(e.name);
    std::vector<std::string> nameOrder;
    for (const QString& n : names)
        nameOrder.push_back(n.toStdString());
    ASSERT_NE(directoryOrder, nameOrder) << "this file system lists names in name order";

    Run();
    EXPECT_EQ(world.prompter.LastText(), "Done! 12 Files were renamed.");
    for (int i = 1; i <= 12; ++i) {
        QFile f(Pics() + QString("/pic%1.JPG").arg(i));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << i;
        EXPECT_EQ(f.readAll(), names[i - 1].toLatin1()) << i;
    }
}

// The renames run beside the window: "Rename" returns with the work still
// to do and waits for it; closing the window mid-run loses no file (each
// under its old name or its new one) and the organizer reads the folder
// as it was left.
TEST_F(RenameAllTest, RenamesBesideTheWindowAndACloseMidRunLosesNothing)
{
    constexpr int kFiles = 3000;
    const auto fill = [&] {
        for (int i = 0; i < kFiles; ++i) {
            QFile f(Pics() + QString("/MVC-%1.JPG").arg(i, 5, 10, QChar('0')));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    };
    const auto count = [&](const QString& pattern) {
        return static_cast<int>(QDir(Pics()).entryList({pattern}, QDir::Files).size());
    };
    fill();
    Find<QPushButton>("cmdRenameAll")->click();
    EXPECT_TRUE(window->Renaming());  // the handler returned with the renames still to do
    EXPECT_FALSE(Find<QPushButton>("cmdRenameAll")->isEnabled());
    EXPECT_TRUE(world.prompter.calls().empty());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->Renaming(); }, 60000));
    EXPECT_EQ(world.prompter.LastText(), QString("Done! %1 Files were renamed.").arg(kFiles));
    EXPECT_EQ(count("pic*.JPG"), kFiles);
    EXPECT_TRUE(Find<QPushButton>("cmdRenameAll")->isEnabled());
    EXPECT_FALSE(WaitCursor::AnyActive());

    for (const QString& name : QDir(Pics()).entryList({"pic*.JPG"}, QDir::Files))
        ASSERT_TRUE(QFile::remove(Pics() + "/" + name));
    fill();
    organizer->RefreshFileList();
    world.prompter.Clear();
    Find<QPushButton>("cmdRenameAll")->click();
    ASSERT_TRUE(window->Renaming());
    while (count("pic*.JPG") < 10 && window->Renaming())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    world.ctx->windows.Unload<FormRenameAll>();
    const int left = count("MVC-*.JPG");
    EXPECT_GT(left, 0);
    EXPECT_EQ(left + count("pic*.JPG"), kFiles);
    EXPECT_TRUE(world.prompter.calls().empty());
    EXPECT_FALSE(WaitCursor::AnyActive());
    // The organizer lists what is on disk now.
    const FileListBox* list = organizer->findChild<FileListBox*>("File1");
    QStringList listed;
    for (int i = 0; i < list->ListCount(); ++i)
        listed << list->Name(i);
    listed.sort();
    EXPECT_EQ(listed, Files());
}
