#pragma once

#include <cstdint>
#include <string>

// What the import's progress window says about the whole job.
namespace snapwell {

struct ImportProgressState {
    int filesDone = 0;
    int filesTotal = 0;
    std::uint64_t bytesDone = 0;
    std::uint64_t bytesTotal = 0;
    std::int64_t elapsedMs = 0;
};

// "1.5 MB", "230 KB", "2.1 GB" (1024-based, one decimal below 10).
std::string SizeText(std::uint64_t bytes);

// Two lines: "12 of 250 files copied" and
// "60.0 MB of 1.2 GB, 25.3 MB/s, about 45 s left". The rate and the time
// left appear once a second of copying has passed (earlier figures jump).
std::string ImportProgressText(const ImportProgressState& s);

// Per mille of the bytes, for the progress bar.
int ImportProgressPerMille(const ImportProgressState& s);

}  // namespace snapwell
