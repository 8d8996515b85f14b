/*
 * Lists each given folder on the worker and sends all their names in one Finished signal; a cancel
 * stops before the next folder, and only the first listing error is kept.
 */
#include "platform/FolderListJob.h"

namespace snapwell {

FolderListJob::FolderListJob(FileSystem fs, std::vector<std::string> folders, std::string patterns, ListFilter filter)
    : m_fs(std::move(fs)), m_folders(std::move(folders)), m_patterns(std::move(patterns)), m_filter(filter)
{
    // Registered so that Finished can carry a FolderListing across threads.
    qRegisterMetaType<FolderListing>();
}

void FolderListJob::Run()
{
    FolderListing listing;
    for (const std::string& folder : m_folders) {
        if (IsCancelled()) {
            listing.Cancelled = true;
            break;
        }
        // The slot is added before listing, so a folder that fails still keeps an empty entry at
        // its index.
        std::vector<std::string>& names = listing.Names.emplace_back();
        auto entries = m_fs.List(folder, m_patterns, m_filter);
        if (!entries) {
            if (!listing.Failure)
                listing.Failure = entries.error();
            continue;
        }
        names.reserve(entries.value().size());
        for (DirEntry& e : entries.value())
            names.push_back(std::move(e.name));
        if (m_pick)
            names = m_pick(names);
    }
    emit Finished(listing);
}

}  // namespace snapwell
