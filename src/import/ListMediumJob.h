#pragma once

#include <string>
#include <vector>

#include <QMetaType>

#include "import/ImportFlow.h"
#include "platform/FileSystem.h"
#include "platform/Job.h"

// The listing of the medium's folders for "Copy All Files" as a job (see
// platform/Job.h for how jobs run): a card of thousands of files is read
// beside the window, which then plans the copy.
namespace snapwell {

struct MediumListing {
    int errorNumber = 0;  // the listing failed: nothing to copy
    std::vector<MediumFile> files;
};

class ListMediumJob : public Job {
    Q_OBJECT
public:
    ListMediumJob(FileSystem fs, std::vector<std::string> folders);

    void Run() override;

signals:
    void Finished(const snapwell::MediumListing& listing);

private:
    const FileSystem m_fs;
    const std::vector<std::string> m_folders;
};

}  // namespace snapwell

Q_DECLARE_METATYPE(snapwell::MediumListing)
