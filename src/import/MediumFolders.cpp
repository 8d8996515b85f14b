#include "import/MediumFolders.h"

#include "common/Paths.h"
#include "platform/FileSystem.h"

namespace snapwell {

namespace {

bool HoldsFiles(const FileSystem& fs, const std::string& folder, const std::string& patterns)
{
    const auto entries = fs.List(folder, patterns);
    return entries && !entries->empty();
}

}  // namespace

std::vector<std::string> FindPictureFolders(const FileSystem& fs, const std::string& root,
                                            const std::string& patterns)
{
    const std::string top = NormaliseFolderText(root);
    const std::string dcim = JoinPath(top, "DCIM");
    std::vector<std::string> out;
    ListFilter folders;
    folders.normal = folders.readOnly = false;
    folders.folders = true;
    const auto subs = fs.IsFolder(dcim) ? fs.List(dcim, "*", folders) : Result<std::vector<DirEntry>>(std::vector<DirEntry>{});
    const bool hasDcim = subs && (!subs->empty() || HoldsFiles(fs, dcim, patterns));
    if (!hasDcim || HoldsFiles(fs, top, patterns))
        out.push_back(top);
    if (!hasDcim)
        return out;
    if (HoldsFiles(fs, dcim, patterns))
        out.push_back(dcim);
    for (const auto& e : *subs)
        if (e.isFolder)
            out.push_back(JoinPath(dcim, e.name));
    return out;
}

}  // namespace snapwell
