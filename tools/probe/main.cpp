// snapwell-probe: prints the format code and pixel size the program reads
// from each picture file, one line per file: TYPE WIDTH HEIGHT PATH.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "common/ErrorNumbers.h"
#include "print/ImageInfo.h"

namespace {

const char kUsage[] =
    "Usage: snapwell-probe FILE...\n"
    "       snapwell-probe -          (one path a line from standard input)\n"
    "Prints TYPE WIDTH HEIGHT PATH for each file; TYPE is 1 PNG, 2 GIF, 3 JPEG,\n"
    "4 BMP, 5 HEIF (HEIC, AVIF), 255 unrecognised (then WIDTH and HEIGHT are 0).\n"
    "Exit status: 0 when every file was read, 1 when any could not be, 2 on wrong use.\n";

// Returns false when the file could not be opened or read.
bool ProbeOne(const std::string& path)
{
    int fileError = 0;
    const snapwell::ImageInfo info = snapwell::GetImageInfo(path, fileError);
    std::printf("%d %d %d %s\n", int(info.ImageType), int(info.Width), int(info.Height), path.c_str());
    if (fileError != 0) {
        std::fflush(stdout);  // keep the message after its line when both go to a terminal
        std::fprintf(stderr, "snapwell-probe: %s: %s\n", path.c_str(), snapwell::err::Describe(fileError).c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    int first = 1;
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--") == 0)
        first = 2;
    if (first >= argc) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    bool allRead = true;
    for (int i = first; i < argc; ++i) {
        if (first == 1 && std::strcmp(argv[i], "-") == 0) {
            std::string line;
            while (std::getline(std::cin, line)) {
                if (!line.empty())
                    allRead = ProbeOne(line) && allRead;
            }
            continue;
        }
        allRead = ProbeOne(argv[i]) && allRead;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "snapwell-probe: cannot write the results\n");
        return 1;
    }
    return allRead ? 0 : 1;
}
