#pragma once

#include <string>
#include <vector>

#include <QMetaType>

#include "common/Error.h"
#include "platform/FileSystem.h"
#include "platform/Job.h"
#include "web/TransferSteps.h"

// Step 1's renames ("-" to "_" in the chosen names) as a job (see
// platform/Job.h): one rename after the other in the list's folder, none
// replacing a file. The window shows the failures and the new names.
namespace snapwell {

struct DashRenameOutcome {
    xfer::DashRename Rename;
    Error Failure;  // none: the file carries the new name now
};

struct DashRenameResult {
    std::vector<DashRenameOutcome> Outcomes;  // in list order, those tried
    bool Cancelled = false;                   // stopped between two renames
};

class DashRenameJob : public Job {
    Q_OBJECT
public:
    // `folder` is the program path of the list's folder.
    DashRenameJob(FileSystem fs, std::string folder, std::vector<xfer::DashRename> renames);
    void Run() override;

signals:
    void Finished(const snapwell::DashRenameResult& result);

private:
    const FileSystem m_fs;
    const std::string m_folder;
    const std::vector<xfer::DashRename> m_renames;
};

}  // namespace snapwell

Q_DECLARE_METATYPE(snapwell::DashRenameResult)
