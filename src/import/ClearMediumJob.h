#pragma once

#include <string>
#include <vector>

#include <QMetaType>

#include "import/ImportFlow.h"
#include "platform/FileSystem.h"
#include "platform/Job.h"

// The clear of the medium as a job (see platform/Job.h for how jobs run):
// lists the medium's folders and deletes their files, every one ("Clear
// Disk") or, after a copy, only those whose copy arrived. The window asks
// before and shows the result.
namespace snapwell {

struct ClearMediumResult {
    int errorNumber = 0;  // the first failure; the clear stopped there
    // After a copy, the files that stay: without an identical copy, and
    // those imported before (with their copy).
    std::vector<std::string> kept;
    std::vector<AlreadyThere> already;
};

class ClearMediumJob : public Job {
    Q_OBJECT
public:
    // "Clear Disk": every file of `folders`.
    ClearMediumJob(FileSystem fs, std::vector<std::string> folders);
    // The clear after the copy `run` into `destination`.
    ClearMediumJob(FileSystem fs, std::vector<std::string> folders, CopyRun run, std::string destination);

    void Run() override;

signals:
    void Finished(const snapwell::ClearMediumResult& result);

private:
    const FileSystem m_fs;
    const std::vector<std::string> m_folders;
    const bool m_afterCopy;
    const CopyRun m_run;
    const std::string m_destination;
};

}  // namespace snapwell

Q_DECLARE_METATYPE(snapwell::ClearMediumResult)
