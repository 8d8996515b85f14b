/*
 * Checks the import flow's helper functions with fixed strings, without a window or a disk. It
 * covers which folders a folder-list item stands for, how a copy plan names its destinations,
 * which medium files a clear after copy may delete, how marks follow a copy, and which message
 * each run end or clear produces. Each test feeds exact paths and compares whole results, so a
 * change in wording, separator handling or ordering shows up as a mismatch. Table-driven cases
 * stream their inputs so a failing row can be told apart.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "import/ImportFlow.h"

namespace snapwell {
namespace {

// Two camera folders. With more than one folder the list gains a leading "All Folders" item, so
// item 0 stands for both folders and item k for folder k-1.
const std::vector<std::string> kTwo{"A:\\DCIM\\100CANON", "A:\\DCIM\\101CANON"};

TEST(ImportSource, FolderListAndTheFoldersEachItemStandsFor)
{
    EXPECT_EQ(PictureFolderItems(kTwo),
              (std::vector<std::string>{"All Folders", "A:\\DCIM\\100CANON", "A:\\DCIM\\101CANON"}));
    // A single folder gets no "All Folders" item, so item 0 is that folder and item 1 already lies
    // past the list.
    EXPECT_EQ(PictureFolderItems({"A:\\"}), std::vector<std::string>{"A:\\"});
    // Index -1 and any index past the list both choose nothing, and an empty folder list chooses
    // nothing even for item 0.
    struct Case {
        std::vector<std::string> folders;
        int index;
        std::vector<std::string> chosen;
    } cases[] = {
        {kTwo, 0, kTwo},
        {kTwo, 1, {"A:\\DCIM\\100CANON"}},
        {kTwo, 2, {"A:\\DCIM\\101CANON"}},
        {kTwo, 3, {}},
        {kTwo, -1, {}},  // nothing shown yet: nothing to copy or clear
        {{"A:\\"}, 0, {"A:\\"}},
        {{"A:\\"}, 1, {}},
        {{}, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChosenFolders(c.folders, c.index), c.chosen) << c.folders.size() << " folders, item " << c.index;
}

// The destination suffix is the file's 1-based position in the input. The second IMG_0001.JPG is
// entry 4, so it becomes IMG_0001_4.JPG, with the number placed before the extension. The second
// README is entry 6 and has no extension, so it becomes README_6. The first file of each name
// keeps its name unchanged, and .hidden is copied under its own name.
TEST(PlanCopyAll, EveryFileUnderItsOwnNameAndNoTwoFoldersShareADestination)
{
    const std::vector<MediumFile> files{{"A:\\DCIM\\100CANON", "IMG_0001.JPG"},
                                        {"A:\\DCIM\\100CANON", "IMG_0002.JPG"},
                                        {"A:\\DCIM\\101CANON", ".hidden"},
                                        {"A:\\DCIM\\101CANON", "IMG_0001.JPG"},
                                        {"A:\\DCIM\\101CANON", "README"},
                                        {"A:\\DCIM\\102CANON", "README"}};
    const auto steps = PlanCopyAll(files, "C:\\Pics");
    const std::vector<std::pair<std::string, std::string>> expected{
        {"A:\\DCIM\\100CANON\\IMG_0001.JPG", "C:\\Pics\\IMG_0001.JPG"},
        {"A:\\DCIM\\100CANON\\IMG_0002.JPG", "C:\\Pics\\IMG_0002.JPG"},
        {"A:\\DCIM\\101CANON\\.hidden", "C:\\Pics\\.hidden"},
        {"A:\\DCIM\\101CANON\\IMG_0001.JPG", "C:\\Pics\\IMG_0001_4.JPG"},
        {"A:\\DCIM\\101CANON\\README", "C:\\Pics\\README"},
        {"A:\\DCIM\\102CANON\\README", "C:\\Pics\\README_6"},
    };
    ASSERT_EQ(steps.size(), expected.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].source, expected[i].first);
        EXPECT_EQ(steps[i].destination, expected[i].second);
    }
    // The medium's root: plain joins.
    const auto root = PlanCopyAll({{"A:\\", "MVC-001F.JPG"}}, "C:\\");
    // The root already ends in a backslash, so neither the source join nor the destination join
    // adds a second one.
    ASSERT_EQ(root.size(), 1u);
    EXPECT_EQ(root[0].source, "A:\\MVC-001F.JPG");
    EXPECT_EQ(root[0].destination, "C:\\MVC-001F.JPG");
}

// Removal goes by full source path, not by file name. The arrived 102CANON\IMG_0002.JPG matches no
// medium file, so 100CANON\IMG_0002.JPG is kept. Keep lists everything not removed, in the order
// of onMedium.
TEST(PlanClearAfterCopy, OnlyWhatArrivedGoesAndEverythingElseIsNamedInMediumOrder)
{
    const std::vector<MediumFile> onMedium{{"A:\\DCIM\\100CANON", "IMG_0001.JPG"},
                                           {"A:\\DCIM\\100CANON", "IMG_0002.JPG"},
                                           {"A:\\DCIM\\101CANON", "IMG_0001.JPG"},
                                           {"A:\\DCIM\\101CANON", "NEW.JPG"}};
    // A source path of another folder with the same name arrived: it does
    // not stand for this folder's file.
    const std::set<std::string> arrived{"A:\\DCIM\\100CANON\\IMG_0001.JPG", "A:\\DCIM\\101CANON\\NEW.JPG",
                                        "A:\\DCIM\\102CANON\\IMG_0002.JPG"};
    const ClearPlan plan = PlanClearAfterCopy(onMedium, arrived);
    EXPECT_EQ(plan.remove, (std::vector<std::string>{"A:\\DCIM\\100CANON\\IMG_0001.JPG", "A:\\DCIM\\101CANON\\NEW.JPG"}));
    EXPECT_EQ(plan.keep,
              (std::vector<std::string>{"A:\\DCIM\\100CANON\\IMG_0002.JPG", "A:\\DCIM\\101CANON\\IMG_0001.JPG"}));
    // With nothing arrived, nothing may be removed.
    EXPECT_TRUE(PlanClearAfterCopy(onMedium, {}).remove.empty());
}

// Arrived rows are added to the existing marks only when the shown folder is the copy destination.
// The second case shows that case, slash direction and a trailing separator do not make a
// different folder. An empty before is read as no row marked, and an arrived path that is not
// among the rows is ignored.
TEST(MarksAfterCopy, ArrivedEntriesJoinTheMarksOfTheShownDestinationOnly)
{
    const std::vector<std::string> rows{"A:\\DCIM\\100CANON\\IMG_0001.JPG", "A:\\DCIM\\100CANON\\IMG_0002.JPG",
                                        "A:\\DCIM\\101CANON\\IMG_0001.JPG"};
    const std::set<std::string> arrived{"A:\\DCIM\\101CANON\\IMG_0001.JPG", "A:\\DCIM\\102CANON\\X.JPG"};
    struct Case {
        std::vector<bool> before;
        std::string shown;
        std::vector<bool> after;
    } cases[] = {
        {{true, false, false}, "C:\\Pics", {true, false, true}},
        {{true, false, false}, "c:/Pics\\", {true, false, true}},  // the same folder written otherwise
        {{true, false, false}, "C:\\Other", {true, false, false}},
        {{}, "C:\\Pics", {false, false, true}},  // no marks yet
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarksAfterCopy(rows, c.before, arrived, "C:\\Pics", c.shown), c.after) << c.shown;
}

// Builds a run whose file n (1-based) copied A:\Pn.JPG to C:\Pics\Trip_n.JPG with the given
// outcome. Only a Failed file gets error code 61, which the expected messages quote. The last
// field, the trash refusal flag, starts false and is set by hand further down.
CopyRun MakeRun(std::vector<FileOutcome> outcomes, bool cancelled = false, bool mediumGone = false)
{
    CopyRun run;
    run.cancelled = cancelled;
    run.mediumGone = mediumGone;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        run.files.push_back({{"A:\\P" + n + ".JPG", "C:\\Pics\\Trip_" + n + ".JPG"}, outcomes[i],
                             outcomes[i] == FileOutcome::Failed ? 61 : 0, false});
    }
    return run;
}

// Only a fully copied Selected run with clear-after-copy on asks for the clear instead of showing
// a message. A cancelled or failing run with clear on says the disk was not cleared, and a Copy
// All run names its destination. The copied count reads "1 of 2" when one of two files arrived.
TEST(AfterCopy, EachRunEndsWithTheMessageThatSaysWhatHappened)
{
    using O = FileOutcome;
    struct Case {
        const char* what;
        CopyRun run;
        CopyKind kind;
        bool clearAfter;
        bool askClear;
        ImportMessage message;
    } cases[] = {
        {"all copied", MakeRun({O::Copied, O::Copied}), CopyKind::Selected, false, false,
         {"All files Have Been Copied.", "Done!", MessageLook::Exclamation}},
        {"all copied, clear next", MakeRun({O::Copied}), CopyKind::Selected, true, true, {}},
        {"copy all", MakeRun({O::Copied}), CopyKind::All, false, false,
         {"All Files Have Been Copied to C:\\Pics", "", MessageLook::Plain}},
        {"cancelled", MakeRun({O::Copied, O::Cancelled}, true), CopyKind::Selected, true, false,
         {"The copy was cancelled.\r\nThese files were copied and stay in place:\r\n  C:\\Pics\\Trip_1.JPG"
          "\r\n\r\nThe disk was not cleared.",
          "Copy Cancelled", MessageLook::Exclamation}},
        {"cancelled first", MakeRun({O::Cancelled}, true), CopyKind::All, false, false,
         {"The copy was cancelled.\r\nNo file was copied.", "Copy Cancelled", MessageLook::Exclamation}},
        {"one failed", MakeRun({O::Copied, O::Failed}), CopyKind::Selected, true, false,
         {"These files could not be copied:\r\n  Cannot copy A:\\P2.JPG to C:\\Pics\\Trip_2.JPG. Disk full (error 61)."
          "\r\n1 of 2 files were copied.\r\n\r\nThe disk was not cleared.",
          "Error Copying File", MessageLook::Critical}},
        {"medium gone", MakeRun({O::Copied, O::NotReached}, false, true), CopyKind::All, false, false,
         {"The medium went away during the copy. The copy stopped.\r\nThese files could not be copied:"
          "\r\nThese files were not copied:\r\n  A:\\P2.JPG\r\n1 of 2 files were copied.",
          "Error Copying File", MessageLook::Critical}},
    };
    for (const auto& c : cases) {
        const CopyEnd end = AfterCopy(c.run, c.kind, c.clearAfter, "C:\\Pics");
        EXPECT_EQ(end.askClear, c.askClear) << c.what;
        // A run that goes on to the clear has no message of its own to compare.
        if (c.askClear)
            continue;
        EXPECT_EQ(end.message.text, c.message.text) << c.what;
        EXPECT_EQ(end.message.title, c.message.title) << c.what;
        EXPECT_EQ(end.message.look, c.message.look) << c.what;
    }
    // A replaced file the trash refused is named as the reason.
    CopyRun refused = MakeRun({O::Failed});
    refused.files[0].trashRefused = true;
    EXPECT_NE(AfterCopy(refused, CopyKind::Selected, false, "C:\\Pics")
                  .message.text.find("The file already there could not be moved to the trash, so it was kept."),
              std::string::npos);
}

// With the first argument false, only the finished message appears, even when a leftover path is
// passed. With it true, a clean clear gives the deleted message first, and leftover paths are
// appended to the finished text with a hint to use Clear Disk. A nonzero error code puts the error
// message in place of the deleted one.
TEST(ClearMessages, WhatStaysIsNamedAndAnErrorComesFirst)
{
    // Compares message texts only; the title and look are checked separately for the error case.
    auto texts = [](const std::vector<ImportMessage>& ms) {
        std::vector<std::string> out;
        for (const auto& m : ms)
            out.push_back(m.text);
        return out;
    };
    const std::string finished = "Finished Copying and Deleting Files.";
    EXPECT_EQ(texts(ClearAfterCopyMessages(false, 0, {"A:\\x"})), std::vector<std::string>{finished});
    EXPECT_EQ(texts(ClearAfterCopyMessages(true, 0, {})),
              (std::vector<std::string>{"All Files Have Been Deleted.", finished}));
    EXPECT_EQ(texts(ClearAfterCopyMessages(true, 0, {"A:\\DCIM\\100CANON\\B.JPG"})),
              std::vector<std::string>{finished +
                                       "\r\n\r\nThese files stay on the disk, because no identical copy of them was "
                                       "made:\r\n  A:\\DCIM\\100CANON\\B.JPG\r\nUse \"Clear Disk\" in the menu to "
                                       "delete them anyway."});
    const auto failed = ClearAfterCopyMessages(true, 70, {});
    EXPECT_EQ(texts(failed),
              (std::vector<std::string>{"An Error Occured in the Clear Disk Function. Message 70", finished}));
    EXPECT_EQ(failed.back().title, "Done!");
    EXPECT_EQ(failed.back().look, MessageLook::Exclamation);

    // A long list names a screenful and counts the rest.
    std::vector<std::string> many;
    // With 23 names, NameList shows the first 20, f0 to f19, and counts the other 23 - 20 = 3, so
    // f20 is not named.
    for (int i = 0; i < 23; ++i)
        many.push_back("f" + std::to_string(i));
    const std::string list = NameList(many);
    EXPECT_NE(list.find("\r\n  f19\r\n  ... and 3 more"), std::string::npos);
    EXPECT_EQ(list.find("f20"), std::string::npos);
}

}  // namespace
}  // namespace snapwell

namespace snapwell {
namespace {

// The choice text lowercases the drive letter. A medium without a name shows its mount path in
// place of the name.
TEST(MediumTexts, ChoiceLabelAndTheFoldersLeftWhenThePicturesFolderIsGone)
{
    EXPECT_EQ(MediumChoiceText('D', "EOS DIGITAL"), "d: EOS DIGITAL");
    EXPECT_EQ(MediumLabelText("A:", "NIKON", "/media/ann/NIKON"), "Camera medium A: NIKON (/media/ann/NIKON)");
    EXPECT_EQ(MediumLabelText("A:", "", "/tmp/card"), "Camera medium A: /tmp/card (/tmp/card)");
    // FoldersAbove gives each enclosing folder with a trailing backslash, nearest first, whether
    // or not the input ends in a separator. A drive root has none.
    struct Case {
        std::string folder;
        std::vector<std::string> above;
    } cases[] = {
        {"C:\\Pics\\Trip", {"C:\\Pics\\", "C:\\"}},
        {"C:\\Pics\\Trip\\", {"C:\\Pics\\", "C:\\"}},
        {"C:\\Pics", {"C:\\"}},
        {"C:\\", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FoldersAbove(c.folder), c.above) << c.folder;
    // The message quotes the folder and the error code with its description, then tells the user
    // how to choose or create a destination.
    const ImportMessage gone = PicturesFolderMissingMessage("C:\\Pics", 76);
    EXPECT_EQ(gone.text, "The pictures folder C:\\Pics cannot be opened: Path not found (error 76).\r\n\r\nChoose the "
                         "folder to copy into on the right, or make one with \"Create New Folder\".");
    EXPECT_EQ(gone.title, "Pictures Folder Missing");
    EXPECT_EQ(DestinationMissingMessage("C:\\Gone", 76).title, "Destination Missing");
}

}  // namespace
}  // namespace snapwell
