#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "common/Error.h"
#include "common/FileIdentity.h"
#include "platform/Drives.h"

// The host file system seen through program paths. Every method takes
// program paths ("C:\Pics\a.jpg") and maps them with the Drives it holds.
namespace snapwell {

// Attribute filter of a listing: which kinds of entry the file lists show.
struct ListFilter {
    bool normal = true;     // regular files that are neither hidden nor read-only
    bool hidden = false;    // name starts with "."
    bool readOnly = true;   // no write permission for the owner (listed unless hidden)
    bool system = false;    // anything that is not a regular file or folder
    bool folders = false;   // sub-folders (without "." and "..")
    bool sorted = true;     // false: the order the directory returns (slide show, index)
};

struct DirEntry {
    std::string name;  // bare name, no folder
    bool isFolder = false;
    bool hidden = false;
    bool readOnly = false;
    bool system = false;
    std::uint64_t size = 0;
    FileTime lastWrite = 0;
};

// An open host file, closed when its last holder lets go.
using OpenFile = std::shared_ptr<const int>;

// Progress of a copy: bytes done / total. Return false to cancel.
using CopyProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// A digest of a file's bytes (XXH3, 128 bits: made to tell damaged data
// from good at the speed of memory; nobody here forges pictures).
using ContentDigest = std::array<unsigned char, 16>;

class FileSystem {
public:
    explicit FileSystem(Drives drives) : m_drives(std::move(drives)) {}

    const Drives& drives() const { return m_drives; }
    void setDrives(Drives drives) { m_drives = std::move(drives); }

    // Entries of a folder whose names match the patterns ("*.jpg;*.mpg",
    // case-insensitive), filtered by attributes, sorted by name (byte order,
    // as the list controls sort). Names holding a backslash are left out.
    Result<std::vector<DirEntry>> List(const ProgramPath& folder, const std::string& patterns,
                                       const ListFilter& filter = {}) const;

    // A folder a list can show: 68 unmapped drive, 71 drive not ready,
    // 76 no such folder.
    Error CheckFolder(const ProgramPath& folder) const;
    bool Exists(const ProgramPath& path) const;        // file or folder
    bool IsFolder(const ProgramPath& path) const;
    std::uint64_t FileSize(const ProgramPath& path) const;  // 0 when missing
    // The regular file a path leads to now (links followed); not Known()
    // when it is missing or no regular file.
    FileIdentity Identity(const ProgramPath& path) const;
    Error DeleteFile(const ProgramPath& path) const;   // also read-only files
    Error CreateFolder(const ProgramPath& path) const; // one level; 58 when it exists
    Error RemoveFolder(const ProgramPath& path) const; // empty folders only (75 otherwise)
    Error SetNormalAttributes(const ProgramPath& path) const;  // owner write permission back
    // Never replaces: 58 when `to` exists (both files survive).
    Error RenameNoReplace(const ProgramPath& from, const ProgramPath& to) const;
    // Copies into a temporary file in the destination folder (times kept,
    // synced) and moves it over `to`, replacing it; a failed copy leaves
    // `to` as it was. `progress` is called while copying.
    Error CopyReplacing(const ProgramPath& from, const ProgramPath& to, const CopyProgress& progress = {}) const;
    // The same copy for many files at once, made durable with one sync:
    // StageCopy writes a hidden temporary file beside `to` (times kept,
    // write-back started, not yet synced); CheckStaged compares it byte for
    // byte with its source and removes it when it differs (57); only a
    // checked copy may be committed. SyncFileSystem makes everything written
    // to the file system of a folder durable; CommitStaged moves a staged
    // copy over its destination (replacing it); SyncFolder makes the renames
    // durable.
    struct StagedCopy {
        std::string temporary;    // program path of the hidden temporary file
        std::string destination;  // program path
        std::string source;       // program path
        OpenFile sourceFile;      // the source as the copy read it, until checked
        FileIdentity sourceIdentity;  // the file the copy read, as it was opened
        bool checked = false;     // compared equal with the source
        // Of the source's bytes as the copy read them (StageCopy with `digest`).
        std::optional<ContentDigest> sourceDigest;
        // The copy as ReadBackStaged found it equal (the file it read).
        FileIdentity readBackIdentity;
        // The file PrefetchReadBack synced, dropped from the cache and asked
        // the device for again: its read-back does not drop what is on its
        // way (another file under the name is dropped as before).
        FileIdentity prefetched;
    };
    // Read buffers for comparing files, kept by a caller that compares many
    // so they are allocated once. One comparison at a time per object.
    struct CompareBuffers {
        std::vector<char> a, b;
    };
    // `digest`: the copy goes through our buffer (no kernel copy) and the
    // bytes it reads are digested on their way, for ReadBackStaged; a source
    // that changed while it was read fails the copy (57).
    Result<StagedCopy> StageCopy(const ProgramPath& from, const ProgramPath& to, const CopyProgress& progress = {},
                                 bool digest = false) const;
    Error CheckStaged(StagedCopy& staged, CompareBuffers& buffers) const;
    // The check that sees the device: after the sync, the staged copy's
    // data is synced again, its pages dropped from the cache, and it is read
    // back from the device and digested; equal to the source's digest, it
    // counts as checked; otherwise it is removed (57, `differs` set). A copy
    // that cannot be read back fails with its error. `fromDevice` false: the
    // same comparison through the cache (a run that will not clear after all).
    Error ReadBackStaged(StagedCopy& staged, CompareBuffers& buffers, bool& differs,
                         const CopyProgress& progress = {}, bool fromDevice = true) const;
    // Readies a staged copy's read-back ahead of time, so the device reads
    // it while the one before is digested: its data synced, its pages
    // dropped, and a read of the whole file started. Nothing happens when
    // the sync fails (its read-back then reports the error).
    void PrefetchReadBack(StagedCopy& staged) const;
    Error SyncFileSystem(const ProgramPath& folder) const;
    Error CommitStaged(const StagedCopy& staged) const;
    void DiscardStaged(const StagedCopy& staged) const;
    Error SyncFolder(const ProgramPath& folder) const;
    // Removes the hidden temporaries of staged copies in `folder` that no
    // running copy owns any more (left by a killed import); nothing else.
    // Returns how many were removed. `stop` (if set) is asked between two
    // entries: true ends the work there.
    int RemoveStaleCopies(const ProgramPath& folder, const std::function<bool()>& stop = {}) const;
    // Moves a file to the user's trash (freedesktop.org trash: the home
    // trash, or the trash at the top of the file's volume). Gives up after
    // a bounded number of names; the file stays where it was on failure.
    // Where neither renameat2's no-replace flag nor links work (FAT through
    // FUSE) it moves by a plain rename under the name its info file took.
    Error MoveToTrash(const ProgramPath& path) const;
    // Whether the trash can take this file: the home trash on the same file
    // system, or a trash at the top of the file's own volume. Where it
    // cannot, a delete is for good and the user is told so first.
    bool TrashCanTake(const ProgramPath& path) const;
    // Same size and bytes.
    bool SameContents(const ProgramPath& a, const ProgramPath& b) const;
    // Both exist and lie on one file system (the same device).
    bool SameFileSystem(const ProgramPath& a, const ProgramPath& b) const;

    // The resolved host folder of a program path (links followed, no "."
    // or ".." parts), or an error when it cannot be resolved.
    Result<HostPath> RealHostFolder(const ProgramPath& path) const;
    // Resolved host folders nothing may empty: every mapped drive root that
    // exists and the home folder.
    std::vector<HostPath> ProtectedHostFolders() const;

    // Last-write time of a file (read-only files too); 0 when missing.
    FileTime ReadLastWriteTime(const ProgramPath& path) const;
    // Creates each missing level in order; failures are ignored.
    void MakeFolderPath(const ProgramPath& path) const;

    // For tests: the host file system acts as one with neither renameat2's
    // no-replace flag nor hard links (FAT through FUSE).
    static void SimulateNoAtomicRename(bool on);

private:
    Drives m_drives;
};

}  // namespace snapwell
