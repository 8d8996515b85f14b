#include "print/ShowList.h"

#include <algorithm>

#include "common/Paths.h"

namespace snapwell {

std::vector<std::string> BuildShowList(const std::vector<std::string>& names, std::size_t limit)
{
    std::vector<std::string> list;
    for (const char* pattern : {"*.JPG", "*.JPEG", "*.GIF", "*.BMP", "*.HEIC", "*.HEIF", "*.AVIF", "*.DNG", "*.CR2",
                                "*.CR3", "*.NEF", "*.ARW", "*.ORF", "*.RW2", "*.RAF"}) {
        std::vector<std::string> group;
        for (const auto& name : names)
            if (MatchesPatterns(name, pattern))
                group.push_back(name);
        // Directory order on Linux is hash order: name order instead, as the
        // file lists sort (letters without regard to case, then bytes).
        std::sort(group.begin(), group.end(), [](const std::string& a, const std::string& b) {
            const std::string la = ToLowerAscii(a), lb = ToLowerAscii(b);
            return la != lb ? la < lb : a < b;
        });
        for (auto& name : group) {
            if (list.size() >= limit)
                return list;
            list.push_back(std::move(name));
        }
    }
    return list;
}

}  // namespace snapwell
