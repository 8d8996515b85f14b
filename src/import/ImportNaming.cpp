/*
 * Works out destination names for an import. The three list patterns are split into extensions to
 * build, once, the set of extensions that get renamed. ImportNumberPositions groups renamed
 * entries by folder and lower-cased stem, so that a group's files share a number. PlanImportCopies
 * uses those numbers: renamed entries are named by BuildImportName, with each group's file time
 * read at most once, and the rest keep their own names, made unique against every name already
 * planned.
 */
#include "import/ImportNaming.h"

#include <map>
#include <set>

#include "common/Paths.h"

namespace snapwell {

namespace {

// "*.jpg;*.jpeg" -> {".jpg", ".jpeg"}
std::vector<std::string> PatternExtensions(const std::string& patterns)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    // The `<=` also takes the part after the last ';'. For "*.jpg;*.jpeg" the parts are "*.jpg"
    // and "*.jpeg", giving ".jpg" and ".jpeg"; a lone "*" or an empty part is skipped.
    while (at <= patterns.size()) {
        std::size_t end = patterns.find(';', at);
        if (end == std::string::npos)
            end = patterns.size();
        const std::string part = patterns.substr(at, end - at);
        if (part.size() > 1 && part[0] == '*')
            out.push_back(part.substr(1));
        at = end + 1;
    }
    return out;
}

const std::set<std::string>& RenamedExtensions()
{
    // A function-local static is built on first use only, and C++ makes that initialisation
    // thread-safe. Only the all-lower and all-upper forms are inserted, so mixed case such as
    // ".Heic" is not renamed.
    static const std::set<std::string> extensions = [] {
        std::set<std::string> out{".411"};
        for (const std::string& e : PatternExtensions(ImportDefaultPattern())) {
            out.insert(ToLowerAscii(e));
            out.insert(ToUpperAscii(e));
        }
        return out;
    }();
    return extensions;
}

}  // namespace

std::string ImportDefaultPattern()
{
    return std::string(kImportPicturePattern) + ";" + kImportRawPattern + ";" + kImportClipPattern;
}

std::vector<std::string> ImportFileTypeChoices()
{
    return {"*.jpg", "*.jpg;*.mpg", kImportPicturePattern, kImportRawPattern, kImportClipPattern,
            ImportDefaultPattern(), "*.*"};
}

std::string ImportExtension(const std::string& name)
{
    // Only the backslash separates folders here: "A.B\IMG" has no extension because its last dot
    // comes before the last backslash.
    const auto slash = name.rfind('\\');
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return name.substr(dot);
}

bool IsRenamedOnImport(const std::string& name)
{
    return RenamedExtensions().count(ImportExtension(name)) > 0;
}

std::vector<std::size_t> ImportNumberPositions(const std::vector<std::string>& names)
{
    struct Group {
        std::size_t first;
        std::set<std::string> extensions;  // lower case
    };
    std::map<std::string, Group> groups;  // folder (as listed) + "\" + camera name in lower case
    std::vector<std::size_t> positions(names.size());
    for (std::size_t p = 0; p < names.size(); ++p) {
        positions[p] = p;
        const std::string& name = names[p];
        const std::string ext = ImportExtension(name);
        // A Mavica thumbnail shares its picture's name but keeps its own number.
        if (!IsRenamedOnImport(name) || ext == ".411")
            continue;
        const std::string stem = name.substr(0, name.size() - ext.size());
        const auto slash = stem.rfind('\\');
        // Example: "100CANON\IMG_0001.CR2" and "100CANON\img_0001.JPG" share the key
        // "100CANON\img_0001"; the folder keeps its listed case.
        const std::string key = slash == std::string::npos
                                    ? "\\" + ToLowerAscii(stem)
                                    : stem.substr(0, slash) + "\\" + ToLowerAscii(stem.substr(slash + 1));
        // The entry that creates a group keeps its own position. A later entry takes the group's
        // first position only when its lower-cased extension is new to the group: names A.JPG,
        // A.CR2, A.jpg give positions 0, 0, 2.
        auto [it, added] = groups.try_emplace(key, Group{p, {}});
        // Two files of one name and extension (in other cases) would meet
        // on a disk that ignores case: the later one keeps its own number.
        if (it->second.extensions.insert(ToLowerAscii(ext)).second && !added)
            positions[p] = it->second.first;
    }
    return positions;
}

bool IsDateTimeAnswer(const std::string& answer)
{
    return answer == "DateTime" || answer == "datetime";
}

bool NeedsFileTime(const std::string& name, const std::string& answer)
{
    return IsRenamedOnImport(name) && IsDateTimeAnswer(answer);
}

std::string BuildImportName(const std::string& name, std::size_t position, const std::string& answer,
                            FileTime lastWrite)
{
    if (!IsRenamedOnImport(name))
        return name;
    // Positions are 0-based and names are 1-based: answer "Trip" with position 0 turns "IMG.CR2"
    // into "Trip_1.CR2".
    const std::string number = std::to_string(position + 1);
    const std::string ext = ImportExtension(name);
    if (IsDateTimeAnswer(answer))
        return "[" + FileDateStamp(lastWrite) + "][" + FileTimeStamp(lastWrite) + "]_" + number + ext;
    return answer + "_" + number + ext;
}

std::string UniqueOwnName(const std::string& entryName, std::size_t position, const std::set<std::string>& used)
{
    const auto slash = entryName.rfind('\\');
    std::string name = slash == std::string::npos ? entryName : entryName.substr(slash + 1);
    // Only a name that is already taken changes: "IMG.tif" at position 4 becomes "IMG_5.tif". A
    // name whose only dot is its first character gets the number at the end. The set compares case
    // exactly.
    if (used.count(name)) {
        const auto dot = name.rfind('.');
        const std::string number = "_" + std::to_string(position + 1);
        name = dot == std::string::npos || dot == 0 ? name + number : name.substr(0, dot) + number + name.substr(dot);
    }
    return name;
}

std::vector<CopyStep> PlanImportCopies(const std::vector<ImportEntry>& entries, const std::string& listFolder,
                                       const std::string& destinationFolder, const std::string& answer,
                                       const std::function<FileTime(const std::string&)>& readTime)
{
    std::vector<std::string> names;
    for (const ImportEntry& e : entries)
        names.push_back(e.name);
    const std::vector<std::size_t> numbers = ImportNumberPositions(names);
    // The time comes from entries[n], the group's first entry, even when that entry is not
    // selected. It is cached by n, so each group's time is read only once.
    std::map<std::size_t, FileTime> times;  // by numbering position: read once per group
    std::vector<CopyStep> steps;
    std::set<std::string> used;
    for (std::size_t p = 0; p < entries.size(); ++p) {
        const ImportEntry& e = entries[p];
        if (!e.selected)
            continue;
        CopyStep step;
        step.source = JoinPath(listFolder, e.name);
        const std::size_t n = numbers[p];
        FileTime t = 0;
        // Without `readTime` the time stays 0.
        if (NeedsFileTime(e.name, answer) && readTime) {
            auto known = times.find(n);
            if (known == times.end())
                known = times.emplace(n, readTime(JoinPath(listFolder, entries[n].name))).first;
            t = known->second;
        }
        // Names that are not renamed are made unique with the entry's own position p, not its
        // group's.
        const std::string name =
            IsRenamedOnImport(e.name) ? BuildImportName(e.name, n, answer, t) : UniqueOwnName(e.name, p, used);
        // Renamed names also go into `used`, so a later own name that matches one of them gets a
        // number too.
        used.insert(name);
        step.destination = JoinPath(destinationFolder, name);
        steps.push_back(std::move(step));
    }
    return steps;
}

}  // namespace snapwell
