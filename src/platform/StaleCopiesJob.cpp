/*
 * Runs the file system's stale-copy removal on one folder, passing it the job's cancel check, and
 * reports the number removed.
 */
#include "platform/StaleCopiesJob.h"

namespace snapwell {

StaleCopiesJob::StaleCopiesJob(FileSystem fs, std::string folder) : m_fs(std::move(fs)), m_folder(std::move(folder)) {}

void StaleCopiesJob::Run()
{
    emit Finished(m_fs.RemoveStaleCopies(m_folder, [this] { return IsCancelled(); }));
}

}  // namespace snapwell
