#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QMetaType>
#include <QString>

#include "common/Error.h"
#include "import/ImportFlow.h"
#include "platform/FileSystem.h"
#include "platform/Job.h"

// The import copy as a job (see platform/Job.h for how jobs run): every
// file into a hidden temporary beside its destination, compared with its
// source (on a second thread while the next file copies), all made durable
// with one sync, then moved into place (a replaced picture whose bytes
// differ goes to the trash first). A run that will clear the medium reads
// each copy back from the device instead (made durable on its own first,
// while the next files copy), against a digest of the source taken as the
// copy read it.
namespace snapwell {

class ImportJob : public Job {
    Q_OBJECT
public:
    // `sourceFolder` is the root of the medium the files come from: when it
    // cannot be reached mid-run, the run stops; a single file that is gone
    // fails alone.
    // `readBack`: every copy is read back from the device before it counts
    // (the run will clear the medium).
    ImportJob(FileSystem fs, std::vector<CopyStep> steps, std::string sourceFolder, bool readBack = false);

    const std::vector<CopyStep>& steps() const { return m_steps; }
    void Run() override;

    // For tests: runs on the job's thread as file `index` starts (bytes 0)
    // and after each chunk of it is written, so a test can act at an exact
    // point of a copy. Set before the job starts.
    using CopyHook = std::function<void(int index, std::uint64_t bytes)>;
    void SetCopyHook(CopyHook hook) { m_copyHook = std::move(hook); }
    // For tests: runs on the read-back's thread before each copy is read
    // back (later files may still be copying).
    void SetReadBackHook(std::function<void()> hook) { m_readBackHook = std::move(hook); }

signals:
    // Files done (copied and compared) and bytes copied: when the job starts,
    // as each file ends, and a few times a second while a file copies.
    void Progress(int filesDone, int filesTotal, quint64 bytesDone, quint64 bytesTotal);
    // File `index` is copied and compared with its source; the copy of the
    // next file may have begun.
    void FileDone(int index);
    void FileFailed(int index, const QString& reason);
    // The whole run: one result per step, in order.
    void Finished(const snapwell::CopyRun& run);

private:
    bool MediumGone(const Error& e) const;

    const FileSystem m_fs;
    const std::vector<CopyStep> m_steps;
    const std::string m_sourceFolder;
    const bool m_readBack;
    CopyHook m_copyHook;
    std::function<void()> m_readBackHook;
};

}  // namespace snapwell

Q_DECLARE_METATYPE(snapwell::CopyRun)
