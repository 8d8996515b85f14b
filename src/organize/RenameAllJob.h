#pragma once

#include <string>

#include <QMetaType>

#include "organize/RenameRules.h"
#include "platform/FileSystem.h"
#include "platform/Job.h"

// "Rename" of the batch rename as a job (see platform/Job.h): the folder's
// matching names are taken first, in name order, then each file gets its
// numbered name, none replacing a file. The window shows the result.
namespace snapwell {

struct RenameAllResult {
    int Renamed = 0;         // the counter's last value: files numbered
    int ErrorNumber = 0;     // the first failure; the run stopped there
    bool Cancelled = false;  // stopped between two renames
};

class RenameAllJob : public Job {
    Q_OBJECT
public:
    // `folder` is a program path; `pattern` the file type box's text.
    RenameAllJob(FileSystem fs, std::string folder, std::string pattern, RenameAllOptions options);
    void Run() override;

signals:
    void Finished(const snapwell::RenameAllResult& result);

private:
    const FileSystem m_fs;
    const std::string m_folder;
    const std::string m_pattern;
    const RenameAllOptions m_options;
};

}  // namespace snapwell

Q_DECLARE_METATYPE(snapwell::RenameAllResult)
