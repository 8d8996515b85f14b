#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/DateTime.h"

// Names of imported files and the list of copies one "COPY!" makes.
namespace snapwell {

// What a camera or phone card holds, as list patterns: pictures, RAW
// files and clips.
inline constexpr const char* kImportPicturePattern = "*.jpg;*.jpeg;*.heic;*.heif;*.avif;*.png";
// What the preview pages through: every picture it can show, RAW included
// (their embedded previews).
inline constexpr const char* kImportPreviewPattern =
    "*.jpg;*.jpeg;*.heic;*.heif;*.avif;*.png;*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf";
inline constexpr const char* kImportRawPattern = "*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf";
inline constexpr const char* kImportClipPattern = "*.mpg;*.mp4;*.mov;*.m4v";
// The import list's pattern: all three.
std::string ImportDefaultPattern();
// The "Show What Files:" choices, narrowest first, "*.*" last.
std::vector<std::string> ImportFileTypeChoices();

// The extension of a list entry: from the last "." of its own name
// ("100CANON\IMG_0001.HEIC" -> ".HEIC"), "" when it has none.
std::string ImportExtension(const std::string& name);

// The extensions that get a new name: those of the three patterns, each
// all lower or all upper case (".heic", ".HEIC", not ".Heic"), and ".411".
bool IsRenamedOnImport(const std::string& name);

// For each entry, the list position its new name is numbered by: its own,
// except that renamed entries of one folder with one camera name (the name
// before the extension, in any case), such as a camera's RAW and JPEG or a
// phone's HEIC and its live clip, all take the first one's and so keep one
// name. ".411" thumbnails keep their own, and so does an entry whose
// extension the group already has in another case (a disk that ignores
// case would take both copies for one file).
std::vector<std::size_t> ImportNumberPositions(const std::vector<std::string>& names);

// "DateTime" or "datetime" (nothing else) asks for date-time names.
bool IsDateTimeAnswer(const std::string& answer);

// True when the name of this entry depends on the file's last-write time.
bool NeedsFileTime(const std::string& name, const std::string& answer);

// Destination name of an entry numbered by `position` (0-based: its list
// position over all entries, or its group's, see ImportNumberPositions).
// `lastWrite` is used only when NeedsFileTime is true.
std::string BuildImportName(const std::string& name, std::size_t position, const std::string& answer,
                            FileTime lastWrite = 0);

// The file's own name for a copy (the list entry "100CANON\IMG.tif" of a
// list over several folders gives "IMG.tif"); a name an earlier copy of
// the run already took (`used`) gets "_" + (position + 1) before its
// extension, so two folders' files of one name never meet.
std::string UniqueOwnName(const std::string& entryName, std::size_t position, const std::set<std::string>& used);

struct ImportEntry {
    std::string name;
    bool selected = false;
};

struct CopyStep {
    std::string source;       // program path
    std::string destination;  // program path
};

// One copy per selected entry, in list order, each numbered as
// ImportNumberPositions says. `readTime` gives the last-write time of a
// source (program path) and is asked only when needed: a group of one
// camera name takes its first entry's time (selected or not), so its files
// share the date-time name too.
std::vector<CopyStep> PlanImportCopies(const std::vector<ImportEntry>& entries, const std::string& listFolder,
                                       const std::string& destinationFolder, const std::string& answer,
                                       const std::function<FileTime(const std::string&)>& readTime);

}  // namespace snapwell
