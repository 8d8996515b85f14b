#include "print/ShowList.h"

#include "common/Paths.h"

namespace snapwell {

std::vector<std::string> BuildShowList(const std::vector<std::string>& names, std::size_t limit)
{
    std::vector<std::string> list;
    for (const char* pattern : {"*.JPG", "*.JPEG", "*.GIF", "*.BMP"}) {
        for (const auto& name : names) {
            if (list.size() >= limit)
                return list;
            if (MatchesPatterns(name, pattern))
                list.push_back(name);
        }
    }
    return list;
}

}  // namespace snapwell
