#include "import/ImportNaming.h"

#include <array>
#include <set>

#include "common/Paths.h"

namespace snapwell {

bool IsRenamedOnImport(const std::string& name)
{
    static const std::array<std::string, 5> kExtensions{".JPG", ".jpg", ".mpg", ".MPG", ".411"};
    const std::string ext = LastChars(name, 4);
    for (const auto& e : kExtensions)
        if (ext == e)
            return true;
    return false;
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
    const std::string number = std::to_string(position + 1);
    const std::string ext = LastChars(name, 4);
    if (IsDateTimeAnswer(answer))
        return "[" + FileDateStamp(lastWrite) + "][" + FileTimeStamp(lastWrite) + "]_" + number + ext;
    return answer + "_" + number + ext;
}

std::string UniqueOwnName(const std::string& entryName, std::size_t position, const std::set<std::string>& used)
{
    const auto slash = entryName.rfind('\\');
    std::string name = slash == std::string::npos ? entryName : entryName.substr(slash + 1);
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
    std::vector<CopyStep> steps;
    std::set<std::string> used;
    for (std::size_t p = 0; p < entries.size(); ++p) {
        const ImportEntry& e = entries[p];
        if (!e.selected)
            continue;
        CopyStep step;
        step.source = JoinPath(listFolder, e.name);
        const FileTime t = NeedsFileTime(e.name, answer) && readTime ? readTime(step.source) : 0;
        const std::string name =
            IsRenamedOnImport(e.name) ? BuildImportName(e.name, p, answer, t) : UniqueOwnName(e.name, p, used);
        used.insert(name);
        step.destination = JoinPath(destinationFolder, name);
        steps.push_back(std::move(step));
    }
    return steps;
}

}  // namespace snapwell
