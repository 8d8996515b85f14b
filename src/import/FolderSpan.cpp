/*
 * Walks up from the first folder until every folder lies within the candidate, then names each
 * folder by its path below that common folder.
 */
#include "import/FolderSpan.h"

#include "common/Paths.h"

namespace snapwell {

FolderSpan SpanFolders(const std::vector<std::string>& folders)
{
    FolderSpan span;
    if (folders.empty())
        return span;
    auto within = [](const std::string& folder, const std::string& base) {
        const std::string b = AddBackslash(base);
        return folder == base || folder.rfind(b, 0) == 0;
    };
    std::string common = NormaliseFolderText(folders.front());
    for (const auto& f : folders)
        while (!within(NormaliseFolderText(f), common) && common.size() > 3)
            common = NormaliseFolderText(ParentFolder(common));
    span.common = common;
    for (const auto& f : folders) {
        const std::string n = NormaliseFolderText(f);
        span.below.push_back(n == common ? std::string() : n.substr(AddBackslash(common).size()));
    }
    return span;
}

}  // namespace snapwell
