/*
 * Holds the import window's rules as plain functions with no dialogs or file access. They cover
 * the medium and folder list texts, the copy-all plan, the clear-after-copy split, the marking of
 * imported rows, and every end message. `AfterCopy` reads a finished `CopyRun` and chooses one of
 * three endings: a failure report, a done message, or asking the clear question.
 * `ClearAfterCopyMessages` then gives the texts shown after that clear. The message builders share
 * `NameList`, which keeps a long list of files to a fixed length, and `ErrorReason`, which formats
 * an error number.
 */
#include "import/ImportFlow.h"

#include "common/ErrorMessages.h"
#include "common/ErrorNumbers.h"
#include "common/Paths.h"

namespace snapwell {

namespace {

const std::string kCrLf = "\r\n";
const std::string kChooseFolder =
    "Choose the folder to copy into on the right, or make one with \"Create New Folder\".";

}  // namespace

std::string MediumChoiceText(char letter, const std::string& name)
{
    // For example, ('E', "EOS DIGITAL") gives "e: EOS DIGITAL"; only the letter is lowered.
    return ToLowerAscii(std::string(1, letter)) + ": " + name;
}

std::string MediumLabelText(const std::string& drive, const std::string& name, const std::string& hostRoot)
{
    // When the medium has no name, the host root appears twice: once in place of the name and once
    // in the parentheses.
    return "Camera medium " + drive + " " + (name.empty() ? hostRoot : name) + " (" + hostRoot + ")";
}

std::vector<std::string> FoldersAbove(const std::string& folder)
{
    std::vector<std::string> out;
    std::string at = NormaliseFolderText(folder);
    // Three characters is the length of a drive root such as "C:\", so the walk stops there. An
    // empty parent also ends it, for text `ParentFolder` cannot shorten.
    while (at.size() > 3) {
        at = ParentFolder(at);
        if (at.empty())
            break;
        out.push_back(at);
    }
    return out;
}

std::vector<std::string> PictureFolderItems(const std::vector<std::string>& pictureFolders)
{
    std::vector<std::string> items;
    // A single folder gets no "All Folders" item, so list indices match folder indices directly.
    if (pictureFolders.size() > 1)
        items.push_back(kAllFoldersItem);
    items.insert(items.end(), pictureFolders.begin(), pictureFolders.end());
    return items;
}

std::vector<std::string> ChosenFolders(const std::vector<std::string>& pictureFolders, int index)
{
    const bool several = pictureFolders.size() > 1;
    if (several && index == 0)
        return pictureFolders;
    // For folders {X, Y}, index 0 gives both, 1 gives {X}, 2 gives {Y} and 3 gives {}. With one
    // folder, index 0 gives {X}.
    const int i = several ? index - 1 : index;
    if (i < 0 || static_cast<std::size_t>(i) >= pictureFolders.size())
        return {};
    return {pictureFolders[static_cast<std::size_t>(i)]};
}

std::vector<CopyStep> PlanCopyAll(const std::vector<MediumFile>& files, const std::string& destinationFolder)
{
    std::vector<CopyStep> steps;
    std::set<std::string> used;
    for (std::size_t p = 0; p < files.size(); ++p) {
        // Each chosen name is added to `used` before the next file is named, so a later file with
        // the same name gets its run number instead.
        const std::string name = UniqueOwnName(files[p].name, p, used);
        used.insert(name);
        steps.push_back({JoinPath(files[p].folder, files[p].name), JoinPath(destinationFolder, name)});
    }
    return steps;
}

ClearPlan PlanClearAfterCopy(const std::vector<MediumFile>& onMedium, const std::set<std::string>& arrived)
{
    ClearPlan plan;
    for (const MediumFile& f : onMedium) {
        std::string path = JoinPath(f.folder, f.name);
        (arrived.count(path) ? plan.remove : plan.keep).push_back(std::move(path));
    }
    return plan;
}

std::vector<bool> MarksAfterCopy(const std::vector<std::string>& rowPaths, std::vector<bool> marks,
                                 const std::set<std::string>& arrivedSources, const std::string& copyDestination,
                                 const std::string& shownDestination)
{
    // Missing marks become false and marks beyond the row count are dropped.
    marks.resize(rowPaths.size(), false);
    // If the destination being shown is not the one copied into, the marks come back unchanged
    // apart from the resize.
    if (NormaliseFolderText(copyDestination) != NormaliseFolderText(shownDestination))
        return marks;
    // Marks are only ever set here, never cleared.
    for (std::size_t i = 0; i < rowPaths.size(); ++i)
        if (arrivedSources.count(rowPaths[i]))
            marks[i] = true;
    return marks;
}

std::string NameList(const std::vector<std::string>& names)
{
    constexpr std::size_t kShown = 20;
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i)
        text += kCrLf + "  " + names[i];
    // For example, 25 names give 20 lines and then "... and 5 more". An empty list gives an empty
    // string.
    if (names.size() > kShown)
        text += kCrLf + "  ... and " + std::to_string(names.size() - kShown) + " more";
    return text;
}

std::string ErrorReason(int number)
{
    return err::Describe(number) + " (error " + std::to_string(number) + ").";
}

int CopyRun::Count(FileOutcome outcome) const
{
    int n = 0;
    for (const FileCopyResult& f : files)
        n += f.outcome == outcome ? 1 : 0;
    return n;
}

CopyEnd AfterCopy(const CopyRun& run, CopyKind kind, bool clearAfter, const std::string& destinationFolder)
{
    std::vector<std::string> copied, failed, notCopied;
    for (const auto& f : run.files) {
        // Cancelled and NotReached files are both collected as "not copied". Only the failure
        // branch below lists them.
        switch (f.outcome) {
        case FileOutcome::Copied:
            copied.push_back(f.step.destination);
            break;
        case FileOutcome::Failed:
            failed.push_back("Cannot copy " + f.step.source + " to " + f.step.destination + ". " +
                             (f.trashRefused     ? "The file already there could not be moved to the trash, so it was kept."
                              : f.readBackDiffers ? "The copy read back from the disk differs from it."
                                                  : ErrorReason(f.error)));
            break;
        case FileOutcome::Cancelled:
        case FileOutcome::NotReached:
            notCopied.push_back(f.step.source);
            break;
        }
    }
    // This note is added only to the cancel and failure texts. Without `clearAfter` it is empty.
    const std::string notCleared = clearAfter ? kCrLf + kCrLf + "The disk was not cleared." : std::string();

    CopyEnd end;
    // The branches apply in this order: cancel first, then a lost medium or any failure. Copy-all
    // always ends with its done message even when `clearAfter` is set. Only a complete "COPY!"
    // with the clear set reaches `askClear`.
    if (run.cancelled) {
        std::string text = "The copy was cancelled.";
        text += copied.empty() ? kCrLf + "No file was copied."
                               : kCrLf + "These files were copied and stay in place:" + NameList(copied);
        if (!failed.empty())
            text += kCrLf + NameList(failed);
        end.message = {text + notCleared, "Copy Cancelled", MessageLook::Exclamation};
    } else if (run.mediumGone || !failed.empty()) {
        std::string text;
        if (run.mediumGone)
            text = "The medium went away during the copy. The copy stopped." + kCrLf;
        text += "These files could not be copied:" + NameList(failed);
        if (!notCopied.empty())
            text += kCrLf + "These files were not copied:" + NameList(notCopied);
        // For example, "3 of 5 files were copied."
        text += kCrLf + std::to_string(copied.size()) + " of " + std::to_string(run.files.size()) +
                " files were copied.";
        end.message = {text + notCleared, "Error Copying File", MessageLook::Critical};
    } else if (kind == CopyKind::All) {
        end.message = CopyAllDoneMessage(destinationFolder);
    } else if (clearAfter) {
        end.askClear = true;
    } else {
        end.message = {"All files Have Been Copied.", "Done!", MessageLook::Exclamation};
    }
    return end;
}

ImportMessage PicturesFolderMissingMessage(const std::string& folder, int errorNumber)
{
    return {"The pictures folder " + folder + " cannot be opened: " + ErrorReason(errorNumber) + kCrLf + kCrLf +
                kChooseFolder,
            "Pictures Folder Missing", MessageLook::Exclamation};
}

ImportMessage DestinationMissingMessage(const std::string& folder, int errorNumber)
{
    return {"The pictures cannot be copied to " + folder + ": " + ErrorReason(errorNumber) + kCrLf + kCrLf +
                kChooseFolder,
            "Destination Missing", MessageLook::Exclamation};
}

ImportMessage NothingSelectedMessage(bool clearAfter)
{
    // Without the clear, an empty selection gets the same text as a complete copy.
    if (clearAfter)
        return {"No files are selected, so nothing was copied and the disk was not cleared.", "Done!",
                MessageLook::Exclamation};
    return {"All files Have Been Copied.", "Done!", MessageLook::Exclamation};
}

ImportMessage CopyAllDoneMessage(const std::string& destinationFolder)
{
    return {"All Files Have Been Copied to " + destinationFolder, "", MessageLook::Plain};
}

ImportMessage ClearQuestion()
{
    return {"Are you sure you want to Delete all Floppy files?", "Delete All Files on Floppy?", MessageLook::Critical};
}

ImportMessage ClearDiskMessage(int errorNumber)
{
    // Any nonzero number gives the shared error text for the clear-disk place. Zero gives the
    // success line.
    if (errorNumber)
        return {ErrorMessage(errorNumber, ErrorPlace::ClearDisk), "", MessageLook::Plain};
    return {"All Files Have Been Deleted.", "", MessageLook::Plain};
}

std::vector<ImportMessage> ClearAfterCopyMessages(bool cleared, int errorNumber, const std::vector<std::string>& kept,
                                                  const std::vector<AlreadyThere>& already)
{
    std::vector<ImportMessage> out;
    const bool noneStays = kept.empty() && already.empty();
    // The clear's own message comes first only after a clear that failed or left nothing behind.
    // For example, cleared with no error and kept = {a} gives just one message, naming "a" with
    // the "Clear Disk" hint.
    if (cleared && (errorNumber || noneStays))
        out.push_back(ClearDiskMessage(errorNumber));
    // This final message is always added, even when `cleared` is false; in that case it carries
    // only the finished line.
    std::string text = "Finished Copying and Deleting Files.";
    if (cleared && !kept.empty())
        text += kCrLf + kCrLf + "These files stay on the disk, because no identical copy of them was made:" +
                NameList(kept);
    if (cleared && !already.empty()) {
        std::vector<std::string> lines;
        for (const AlreadyThere& a : already)
            lines.push_back(a.file + ": already on the disk as " + a.copy + ", left on the medium");
        text += kCrLf + kCrLf + "These files were not copied again:" + NameList(lines);
    }
    if (cleared && !noneStays)
        text += kCrLf + "Use \"Clear Disk\" in the menu to delete them anyway.";
    out.push_back({text, "Done!", MessageLook::Exclamation});
    return out;
}

ImportMessage DestinationOnMediumMessage(const std::string& folder)
{
    return {"The pictures cannot be copied to " + folder + " with \"Clear Disk After Copy?\" set: that folder is on "
            "the medium the clear would empty, so the clear could delete the copies too." + kCrLf + kCrLf +
                "Choose a folder on another disk, or clear \"Clear Disk After Copy?\" to copy there.",
            "Destination on the Medium", MessageLook::Exclamation};
}

}  // namespace snapwell
