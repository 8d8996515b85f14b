#pragma once

#include <string>

#include <QMetaType>

#include "common/Error.h"
#include "platform/FileSystem.h"
#include "platform/Job.h"

// "Delete Directory" once the user said yes, as a job (see platform/Job.h):
// the folder is listed, each file goes to the trash (or for good), then the
// folder itself. A folder of thousands of files leaves the window free.
namespace snapwell {

struct FolderRemovalResult {
    std::string Folder;       // program path, with its backslash
    std::string ShowAfter;    // the folder to show once it is gone
    int FilesRemoved = 0;
    int FilesTotal = 0;
    bool FolderRemoved = false;
    bool Cancelled = false;   // stopped between two files
    Error Failure;            // the first failure; the run stopped there
};

class FolderRemovalJob : public Job {
    Q_OBJECT
public:
    FolderRemovalJob(FileSystem fs, std::string folder, bool toTrash);
    void Run() override;

signals:
    void FileRemoved(int done, int total);
    void Finished(const snapwell::FolderRemovalResult& result);

private:
    FileSystem m_fs;
    std::string m_folder;
    bool m_toTrash;
};

}  // namespace snapwell

Q_DECLARE_METATYPE(snapwell::FolderRemovalResult)
