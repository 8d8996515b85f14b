#include "organize/RenameAllJob.h"

#include "common/DateTime.h"
#include "common/Paths.h"

namespace snapwell {

RenameAllJob::RenameAllJob(FileSystem fs, std::string folder, std::string pattern, RenameAllOptions options)
    : m_fs(std::move(fs)), m_folder(AddBackslash(folder)), m_pattern(std::move(pattern)),
      m_options(std::move(options))
{
    qRegisterMetaType<RenameAllResult>();
}

void RenameAllJob::Run()
{
    RenameAllResult result;
    // Every matching name is taken before the first rename, so a renamed
    // file is never met again; in name order, so the numbers keep the
    // camera's order (the directory's own order is hash order).
    const auto names = m_fs.List(m_folder, m_pattern,
                                 ListFilter{.normal = true, .hidden = false, .readOnly = true, .sorted = true});
    if (!names) {
        result.ErrorNumber = names.error().number;
        emit Finished(result);
        return;
    }
    std::int16_t n = 1;
    try {
        for (const DirEntry& entry : *names) {
            if (IsCancelled()) {
                result.Cancelled = true;
                break;
            }
            std::string stamp;
            if (m_options.fileDate) {
                FileTime t = m_fs.ReadLastWriteTime(m_folder + entry.name);
                if (t == 0)
                    t = entry.lastWrite;  // a read-only file still has its date
                stamp = FileDateStamp(t);
            }
            const std::string newName = RenameAllNewName(entry.name, n, m_options, stamp);
            if (newName != entry.name) {
                if (Error e = m_fs.RenameNoReplace(m_folder + entry.name, m_folder + newName)) {
                    result.ErrorNumber = e.number;
                    break;
                }
            }
            n = NextRenameCounter(n);
        }
    } catch (const ErrorException& e) {
        result.ErrorNumber = e.number();
    }
    result.Renamed = n - 1;
    emit Finished(result);
}

}  // namespace snapwell
