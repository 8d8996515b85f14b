#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QMetaType>

#include "common/Error.h"
#include "platform/FileSystem.h"
#include "platform/Job.h"

// The names in one or more folders, read beside the window (see
// platform/Job.h): a handler that needs a folder's names before it goes on
// starts this job and goes on in the slot of Finished. A slow or network
// folder then leaves the window free.
namespace snapwell {

struct FolderListing {
    // Each folder's names, in the order the folders were given, in the
    // order the listing returns them; a folder that cannot be listed has none.
    std::vector<std::vector<std::string>> Names;
    Error Failure;  // the first folder that could not be listed
    bool Cancelled = false;
};

class FolderListJob : public Job {
    Q_OBJECT
public:
    FolderListJob(FileSystem fs, std::vector<std::string> folders, std::string patterns, ListFilter filter);
    // A rule of the core (no state of the window) that picks and orders
    // each folder's names on the worker, so a long list is not sorted on the
    // window's thread either.
    using Pick = std::function<std::vector<std::string>(const std::vector<std::string>&)>;
    void SetPick(Pick pick) { m_pick = std::move(pick); }
    void Run() override;

signals:
    void Finished(const snapwell::FolderListing& listing);

private:
    const FileSystem m_fs;
    const std::vector<std::string> m_folders;
    const std::string m_patterns;
    const ListFilter m_filter;
    Pick m_pick;
};

}  // namespace snapwell

Q_DECLARE_METATYPE(snapwell::FolderListing)
