#pragma once

#include <cstdint>
#include <string>

#include "common/Error.h"

// Name rules of the organizer: the one-file rename, the batch rename's
// numbered names and its sample label, and the small name tests the
// organizer's buttons use.
namespace snapwell {

// ---- one file --------------------------------------------------------------

// The answer of the rename box followed by the last four characters of the
// old name ("PIC1.JPG" + "holiday" -> "holiday.JPG", "a.jpeg" + "b" -> "bjpeg").
std::string RenamedFileName(const std::string& oldName, const std::string& answer);

// A clip for "Play Video": the name ends in "MPG" or "mpg" (only these two forms).
bool IsClipName(const std::string& name);

// A picture the print window takes: the name ends in ".JPG", ".jpg", "jpeg",
// "JPEG", ".BMP", ".bmp", ".GIF" or ".gif" (only these forms), or a HEIF
// (".heic", ".heif", ".avif") or camera RAW (".dng", ".cr2", ".cr3", ".nef",
// ".arw", ".orf", ".rw2", ".raf") name, all in capitals or none.
bool IsPrintablePictureName(const std::string& name);

// The folder the folder list moves to after "C:\pics\sub\" was removed:
// "C:\pics\". A text without an earlier backslash (a root) stays as it is.
std::string ParentAfterFolderRemoved(const std::string& folderWithBackslash);

// ---- batch rename ------------------------------------------------------------

// Base name and extension by dot position: only names longer than four
// characters have an extension, ".xyz", ".xy" or ".x" counted from the end.
struct SplitName {
    std::string base;
    std::string extension;  // with its dot, or empty
};
SplitName SplitForRenameAll(const std::string& name);

struct RenameAllOptions {
    bool prefix = false;
    std::string prefixText;
    bool fileDate = false;
    bool zeros = false;
    bool appendOldName = false;
};

// The new name of one file. `dateStamp` is the file's "MM_DD_YY" (used only
// with the date option); `counter` starts at 1 for each run.
std::string RenameAllNewName(const std::string& name, std::int16_t counter, const RenameAllOptions& options,
                             const std::string& dateStamp);

// The run's counter is a signed 16-bit number: the step after 32767 is an
// overflow (ErrorException, error 6).
std::int16_t NextRenameCounter(std::int16_t counter);

// The sample label: PrefixPart + DatePart + "pic" + CounterPart + OldNamePart,
// each part set when its option is clicked (the window keeps the parts).
struct RenameAllSample {
    std::string prefixPart;
    std::string datePart;
    std::string counterPart = "5";
    std::string oldNamePart;

    static std::string PrefixPart(bool ticked, const std::string& prefixText);
    static std::string DatePart(bool ticked);
    static std::string CounterPart(bool ticked);
    static std::string OldNamePart(bool ticked);

    std::string Text() const;
};

}  // namespace snapwell
