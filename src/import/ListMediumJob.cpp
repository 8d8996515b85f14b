/*
 * Lists the medium's files as a job. Run reads every given folder through ListMediumFiles and
 * reports either the files or the failure's error number in one Finished signal.
 */
#include "import/ListMediumJob.h"

#include "import/MediumFolders.h"

namespace snapwell {

ListMediumJob::ListMediumJob(FileSystem fs, std::vector<std::string> folders)
    : m_fs(std::move(fs)), m_folders(std::move(folders))
{
    qRegisterMetaType<MediumListing>();
}

void ListMediumJob::Run()
{
    MediumListing listing;
    auto files = ListMediumFiles(m_fs, m_folders);
    // A failed listing leaves the files empty, so the window gets nothing to copy.
    if (files)
        listing.files = std::move(*files);
    else
        listing.errorNumber = files.error().number;
    emit Finished(listing);
}

}  // namespace snapwell
