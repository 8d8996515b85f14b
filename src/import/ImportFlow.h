#pragma once

#include <set>
#include <string>
#include <vector>

#include "common/FileIdentity.h"
#include "import/ImportNaming.h"

// The rules of the import window's copy, copy-all and clear: which folders
// of the medium they work on, which files a clear may delete, which list
// entries a copy marks as imported, and what the user is told at the end.
// The window asks the questions and shows these answers.
namespace snapwell {

// The folder list's first item when the medium has several picture folders.
inline constexpr const char* kAllFoldersItem = "All Folders";

// Items of the folder list: "All Folders" first when there are several.
std::vector<std::string> PictureFolderItems(const std::vector<std::string>& pictureFolders);
// The folders item `index` of that list stands for (every folder for
// "All Folders"); empty when `index` is out of range.
std::vector<std::string> ChosenFolders(const std::vector<std::string>& pictureFolders, int index);

// An item of the medium list: "a: EOS DIGITAL".
std::string MediumChoiceText(char letter, const std::string& name);
// The line that names the medium the window reads: drive, name (its folder
// when it has none) and host folder.
std::string MediumLabelText(const std::string& drive, const std::string& name, const std::string& hostRoot);
// The folders above a program folder, nearest first, down to its drive's
// root ("C:\a\b" -> "C:\a\", "C:\"): where the user is left when the
// pictures folder is gone.
std::vector<std::string> FoldersAbove(const std::string& folder);

// A file of the medium: its folder (program path) and bare name.
struct MediumFile {
    std::string folder;
    std::string name;
};

// "Copy All Files": every file of the chosen folders (in that order) under
// its own name; a name an earlier file of the run already took gets the
// file's number in the run, so no copy replaces another of the same run.
std::vector<CopyStep> PlanCopyAll(const std::vector<MediumFile>& files, const std::string& destinationFolder);

// Clearing after a copy: only files whose copy arrived leave the medium;
// every other file of the cleared folders stays, in medium order.
struct ClearPlan {
    std::vector<std::string> remove;  // program paths
    std::vector<std::string> keep;
};
ClearPlan PlanClearAfterCopy(const std::vector<MediumFile>& onMedium, const std::set<std::string>& arrived);

// The list's marks once a copy into `copyDestination` ended: the entries
// (program paths of the rows) whose file arrived are marked as imported
// too. Marks of another destination than the one shown stay as they are.
std::vector<bool> MarksAfterCopy(const std::vector<std::string>& rowPaths, std::vector<bool> marks,
                                 const std::set<std::string>& arrivedSources, const std::string& copyDestination,
                                 const std::string& shownDestination);

// What happened to each file of a copy run.
enum class FileOutcome { Copied, Failed, Cancelled, NotReached };
struct FileCopyResult {
    CopyStep step;
    FileOutcome outcome = FileOutcome::NotReached;
    int error = 0;              // Failed: the error number
    bool trashRefused = false;  // Failed because the replaced file could not go to the trash
    bool readBackDiffers = false;  // Failed because the copy read back from the disk differs
    // Copied: the source file the comparison proved equal to its copy, and
    // the copy as it took its name.
    FileIdentity source;
    FileIdentity destination;
};
// A copy run as the import job reports it: one result per step, in order.
struct CopyRun {
    std::vector<FileCopyResult> files;
    bool cancelled = false;   // the user stopped the job
    bool mediumGone = false;  // the medium's root went away; the run stopped there
    // The sources whose copy arrived and was still in place as the run
    // ended (see ArrivedSources): the list marks them as imported.
    std::set<std::string> arrived;

    int Count(FileOutcome outcome) const;
};

// A message box of the import: text, title and how it looks.
enum class MessageLook { Plain, Exclamation, Critical };
struct ImportMessage {
    std::string text;
    std::string title;
    MessageLook look = MessageLook::Plain;
};

enum class CopyKind { Selected, All };

// What follows a copy run: the clear question (only after a complete
// "COPY!" with "Clear Disk After Copy?" set), or a message.
struct CopyEnd {
    bool askClear = false;
    ImportMessage message;  // when !askClear
};
CopyEnd AfterCopy(const CopyRun& run, CopyKind kind, bool clearAfter, const std::string& destinationFolder);

// The pictures folder cannot be shown when the window opens.
ImportMessage PicturesFolderMissingMessage(const std::string& folder, int errorNumber);
// "COPY!" into a destination that cannot be opened.
ImportMessage DestinationMissingMessage(const std::string& folder, int errorNumber);
// "COPY!" with nothing selected.
ImportMessage NothingSelectedMessage(bool clearAfter);
// "Copy All Files" on folders without a file.
ImportMessage CopyAllDoneMessage(const std::string& destinationFolder);

// The clear question of "Clear Disk" and of the clear after a copy.
ImportMessage ClearQuestion();
// The end of "Clear Disk": the error, or that every file went.
ImportMessage ClearDiskMessage(int errorNumber);
// A file the clear left because its bytes were already at the destination.
struct AlreadyThere {
    std::string file;  // on the medium
    std::string copy;  // its copy at the destination
};
// The messages that end "COPY!" with the clear: the clear's error (or that
// every file went, when none stays), then the last one, which names the
// files that stay: those without a copy, then those already imported.
// `cleared` is false when the user answered No.
std::vector<ImportMessage> ClearAfterCopyMessages(bool cleared, int errorNumber, const std::vector<std::string>& kept,
                                                  const std::vector<AlreadyThere>& already = {});
// "Clear Disk After Copy?" with a destination on the medium it would clear.
ImportMessage DestinationOnMediumMessage(const std::string& folder);

// Names in a message: all up to a screenful, then how many more (CR LF
// before each, indented).
std::string NameList(const std::vector<std::string>& names);
// "Disk full (error 61)."
std::string ErrorReason(int number);

}  // namespace snapwell
