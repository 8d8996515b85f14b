#pragma once

#include <string>

#include "platform/FileSystem.h"
#include "platform/Job.h"

// At start-up, the temporaries a killed import left in the pictures folder
// go beside the main window (see platform/Job.h): reading a slow or network
// folder does not hold the window. Nothing to show: it only cleans up.
namespace snapwell {

class StaleCopiesJob : public Job {
    Q_OBJECT
public:
    StaleCopiesJob(FileSystem fs, std::string folder);
    void Run() override;

signals:
    void Finished(int removed);

private:
    const FileSystem m_fs;
    const std::string m_folder;
};

}  // namespace snapwell
