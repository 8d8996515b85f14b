/*
 * Reads and writes import.ini's second-copy line and extends a plan with second copies. Parsing
 * goes line by line, accepts "\r\n" endings, and the last line starting with the key wins.
 * WithSecondCopies keeps the steps in order and appends one copy per step under the destination's
 * last backslash-separated name.
 */
#include "import/SecondCopy.h"

#include "common/Paths.h"

namespace snapwell {

namespace {
constexpr char kKey[] = "second-copy=";
}  // namespace

std::string ParseSecondCopyFolder(const std::string& text)
{
    std::string folder;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // rfind at position 0 tests the prefix only, and sizeof kKey - 1 skips the key without its
        // terminator.
        if (line.rfind(kKey, 0) == 0)
            folder = line.substr(sizeof kKey - 1);
        // On the last line end equals the size, so at moves past it and the loop ends.
        at = end + 1;
    }
    return folder;
}

std::string SecondCopyText(const std::string& folder)
{
    return std::string(kKey) + folder + "\n";
}

std::vector<CopyStep> WithSecondCopies(const std::vector<CopyStep>& steps, const std::string& secondFolder)
{
    std::vector<CopyStep> out = steps;
    if (secondFolder.empty())
        return out;
    for (const CopyStep& s : steps) {
        // A destination with no backslash is used whole as the name. "E:\Pics\IMG_1.JPG" gives
        // JoinPath(secondFolder, "IMG_1.JPG").
        const auto slash = s.destination.find_last_of('\\');
        const std::string name = slash == std::string::npos ? s.destination : s.destination.substr(slash + 1);
        // The loop walks steps, not out, so appending neither invalidates the iteration nor
        // repeats steps.
        out.push_back({s.source, JoinPath(secondFolder, name)});
    }
    return out;
}

ImportMessage SecondCopySameDiskMessage(const std::string& second, const std::string& first)
{
    return {"The second copy cannot go to " + second + ": it is on the same disk as " + first +
                ", so it would be no backup.\r\n\r\nChoose a folder on another drive, or leave the second copy empty.",
            "Second Copy on the Same Disk", MessageLook::Exclamation};
}

}  // namespace snapwell
