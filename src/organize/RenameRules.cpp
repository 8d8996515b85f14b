/*
 * Name rules for the organizer, kept as plain string functions with no shared state.
 * RenameAllNewName builds each batch-rename name from the split old name, a counter and the
 * options. The rename job steps that counter with NextRenameCounter, which throws once the counter
 * can go no higher. The sample label is put together from fixed example parts, so it never reads a
 * real file.
 */
#include "organize/RenameRules.h"

#include <limits>

#include "common/ErrorNumbers.h"
#include "common/Paths.h"

namespace snapwell {

std::string RenamedFileName(const std::string& oldName, const std::string& answer)
{
    return answer + LastChars(oldName, 4);
}

bool IsClipName(const std::string& name)
{
    const std::string last = LastChars(name, 3);
    return last == "MPG" || last == "mpg";
}

bool IsPrintablePictureName(const std::string& name)
{
    const std::string last = LastChars(name, 4);
    for (const char* ok : {".JPG", ".jpg", "jpeg", "JPEG", ".BMP", ".bmp", ".GIF", ".gif"})
        if (last == ok)
            return true;
    // Today's phones and cameras, in the same two forms: all capitals or none.
    for (const char* ok : {".HEIC", ".heic", ".HEIF", ".heif", ".AVIF", ".avif", ".DNG", ".dng", ".CR2", ".cr2",
                           ".CR3", ".cr3", ".NEF", ".nef", ".ARW", ".arw", ".ORF", ".orf", ".RW2", ".rw2", ".RAF",
                           ".raf"}) {
        const std::string form(ok);
        // form.size() is 4 or 5, so ".HEIC" is compared with the last five characters and ".DNG"
        // with the last four.
        if (LastChars(name, form.size()) == form)
            return true;
    }
    return false;
}

std::string ParentAfterFolderRemoved(const std::string& folder)
{
    // Grow n from 2 until the first of the last n characters is a backslash.
    for (std::size_t n = 2; n <= folder.size(); ++n) {
        // n starts at 2 to skip the folder's own trailing backslash: for "C:\pics\sub\" (12 chars)
        // n=2..4 meet "b","u","s" and n=5 finds the backslash at index 7, giving "C:\pics" plus
        // "\".
        if (folder[folder.size() - n] == '\\')
            return folder.substr(0, folder.size() - n) + '\\';
    }
    // Also reached for a one-character text, where the loop never runs.
    return folder;
}

SplitName SplitForRenameAll(const std::string& name)
{
    if (CharCount(name) > 4) {
        // Lengths 4, 3 and 2 from the end are tried first to last: "IMG_1.JPG" gives "IMG_1" and
        // ".JPG", while "photo.jpeg" has no dot at those places and stays whole as the base.
        for (std::size_t fromEnd : {4u, 3u, 2u}) {
            const std::string extension = LastChars(name, fromEnd);
            if (extension.front() == '.')
                return {name.substr(0, name.size() - extension.size()), extension};
        }
    }
    return {name, {}};
}

std::string RenameAllNewName(const std::string& name, std::int16_t counter, const RenameAllOptions& o,
                             const std::string& dateStamp)
{
    const SplitName parts = SplitForRenameAll(name);
    std::string out;
    if (o.prefix)
        out = o.prefixText + "_";
    if (o.fileDate)
        out += dateStamp + "_";
    out += "pic";
    std::string number = std::to_string(counter);
    // Example: counter 7 with zeros, prefix "trip", date "01_07_99" and the old name on, for
    // "IMG_1.JPG", gives "trip_01_07_99_pic00007_IMG_1.JPG".
    if (o.zeros) {
        // At least five digits, zeros after a minus sign (never reached: the
        // counter starts at 1 and stops at 32767).
        const bool negative = !number.empty() && number[0] == '-';
        std::string digits = negative ? number.substr(1) : number;
        if (digits.size() < 5)
            digits.insert(0, 5 - digits.size(), '0');
        number = (negative ? "-" : "") + digits;
    }
    out += number;
    if (o.appendOldName)
        out += "_" + parts.base;
    return out + parts.extension;
}

std::int16_t NextRenameCounter(std::int16_t counter)
{
    // Checked before adding, so the 16-bit value never wraps; RenameAllJob catches the exception
    // and reports its number.
    if (counter == std::numeric_limits<std::int16_t>::max())
        throw ErrorException(err::kOverflow, "rename counter overflow");
    return static_cast<std::int16_t>(counter + 1);
}

std::string RenameAllSample::PrefixPart(bool ticked, const std::string& prefixText)
{
    return ticked ? prefixText + "_" : std::string();
}

std::string RenameAllSample::DatePart(bool ticked)
{
    // The sample shows fixed example text, not any file's real date or counter.
    return ticked ? "01_07_99_" : "";
}

std::string RenameAllSample::CounterPart(bool ticked)
{
    return ticked ? "0005" : "5";
}

std::string RenameAllSample::OldNamePart(bool ticked)
{
    return ticked ? "_OldName" : "";
}

std::string RenameAllSample::Text() const
{
    return prefixPart + datePart + "pic" + counterPart + oldNamePart;
}

}  // namespace snapwell
