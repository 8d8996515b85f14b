#include "web/UploadEstimate.h"

#include "web/GalleryPage.h"

namespace snapwell {

std::string DownloadEstimateForBytes(std::uint64_t bytes, char decimalPoint)
{
    constexpr std::uint64_t perHalfMinute = kEstimateBytesPerSecond * 30;
    const std::uint64_t halves = bytes / perHalfMinute + (bytes % perHalfMinute != 0 ? 1 : 0);
    // The page's own rule writes N pictures as N half minutes.
    return DownloadEstimate(static_cast<std::size_t>(halves), decimalPoint);
}

std::string WithDownloadEstimate(const std::string& page, const std::string& estimate)
{
    static const std::string kBefore = "\r\nThey should take about ";
    static const std::string kAfter = " Minutes to Download.</h4>";
    const std::size_t at = page.find(kBefore);
    if (at == std::string::npos)
        return page;
    const std::size_t from = at + kBefore.size();
    const std::size_t to = page.find(kAfter, from);
    // The number as the page writes it: digits, then perhaps a point and 5.
    if (to == std::string::npos || to == from || to - from > 24)
        return page;
    for (std::size_t i = from; i < to; ++i) {
        const char c = page[i];
        const bool digit = c >= '0' && c <= '9';
        if (!digit && !(i == to - 2 && page[to - 1] == '5' && i > from))
            return page;
    }
    return page.substr(0, from) + estimate + page.substr(to);
}

}  // namespace snapwell
