#pragma once

#include <string>
#include <vector>

#include <QMetaType>

#include "import/ImportNaming.h"
#include "platform/FileSystem.h"
#include "platform/Job.h"

// The plan of "COPY!" as a job (see platform/Job.h for how jobs run): the
// date-time names read each selected file's last-write time, thousands of
// reads on a slow card, beside the window, which then starts the copy.
namespace snapwell {

struct ImportPlan {
    bool cancelled = false;  // cancelled before every time was read: nothing to copy
    std::vector<CopyStep> steps;
};

struct ImportPlanRequest {
    std::vector<ImportEntry> entries;  // the list's entries in list order, with their selection
    std::string listFolder;            // program folder the entries' names are below
    std::string destination;           // program folder
    std::string answer;                // the prefix typed, or "DateTime"
    std::string secondFolder;          // the second copy's folder, "" for none
};

class PlanImportJob : public Job {
    Q_OBJECT
public:
    PlanImportJob(FileSystem fs, ImportPlanRequest request);

    void Run() override;

signals:
    void Finished(const snapwell::ImportPlan& plan);

private:
    const FileSystem m_fs;
    const ImportPlanRequest m_request;
};

}  // namespace snapwell

Q_DECLARE_METATYPE(snapwell::ImportPlan)
