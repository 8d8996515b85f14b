/*
 * Finds a camera medium's picture folders and works on their files through FileSystem.
 * FindPictureFolders decides from DCIM's presence and contents which folders count.
 * ListMediumFiles and DeleteMediumFiles walk the given paths in order and stop at the first error.
 * ArrivedSources checks a finished CopyRun against the disk to pick the sources a clear may
 * delete.
 */
#include "import/MediumFolders.h"

#include "common/Paths.h"
#include "platform/FileSystem.h"

namespace snapwell {

namespace {

bool HoldsFiles(const FileSystem& fs, const std::string& folder, const std::string& patterns)
{
    const auto entries = fs.List(folder, patterns);
    // A listing that fails counts as holding no files.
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
    // A missing DCIM gives an empty list of subfolders; a DCIM that cannot be listed leaves an
    // error in subs, so hasDcim is false.
    const auto subs = fs.IsFolder(dcim) ? fs.List(dcim, "*", folders) : Result<std::vector<DirEntry>>(std::vector<DirEntry>{});
    // DCIM counts when it holds subfolders or matching files. An empty DCIM does not count, so the
    // root alone is used.
    const bool hasDcim = subs && (!subs->empty() || HoldsFiles(fs, dcim, patterns));
    // The root comes first: always when there is no DCIM, otherwise only when it holds matching
    // files itself.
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

Result<std::vector<MediumFile>> ListMediumFiles(const FileSystem& fs, const std::vector<std::string>& folders)
{
    ListFilter filter;
    filter.normal = true;
    filter.hidden = true;
    filter.readOnly = true;
    filter.system = false;
    filter.folders = false;
    std::vector<MediumFile> files;
    for (const std::string& folder : folders) {
        auto entries = fs.List(folder, "*.*", filter);
        if (!entries)
            return entries.error();
        for (const DirEntry& e : *entries)
            files.push_back({folder, e.name});
    }
    return files;
}

Error DeleteMediumFiles(const FileSystem& fs, const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        // Attributes are cleared first so that read-only files can be deleted. A failure in either
        // step returns that error and leaves the later paths untouched.
        Error e = fs.SetNormalAttributes(path);
        if (!e)
            e = fs.DeleteFile(path);
        if (e)
            return e;
    }
    return {};
}

std::set<std::string> ArrivedSources(const FileSystem& fs, const CopyRun& run)
{
    // A copy into the medium's own folder can take the name of another
    // source of the run: that name then leads to a copy, not to a picture
    // that has one.
    std::set<std::string> destinations;
    std::vector<FileIdentity> placed;
    // A source with a second copy arrived only when both did.
    std::set<std::string> missed;
    // The first pass gathers every destination path, the identities of all placed copies and every
    // source with any step that was not copied.
    for (const auto& f : run.files) {
        destinations.insert(f.step.destination);
        if (f.outcome == FileOutcome::Copied)
            placed.push_back(f.destination);
        else
            missed.insert(f.step.source);
    }
    std::set<std::string> arrived;
    for (const auto& f : run.files) {
        // A source that some step also wrote to is skipped, as is a source with a failed copy.
        // When A is copied to B and B is copied too, B is skipped because it is a destination.
        if (f.outcome != FileOutcome::Copied || destinations.count(f.step.source) || missed.count(f.step.source))
            continue;
        const FileIdentity source = fs.Identity(f.step.source);
        // The source and its copy must both still have the identities recorded at the copy; an
        // unknown identity counts as not arrived.
        if (!f.source.Known() || source != f.source || !f.destination.Known() ||
            fs.Identity(f.step.destination) != f.destination)
            continue;
        bool isCopy = false;
        // A source that is the same file as any copy the run placed is itself a copy and is left
        // out.
        for (const FileIdentity& p : placed)
            isCopy = isCopy || source.SameFile(p);
        if (!isCopy)
            arrived.insert(f.step.source);
    }
    return arrived;
}

}  // namespace snapwell
