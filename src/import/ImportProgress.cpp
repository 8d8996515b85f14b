/*
 * Turns the import's counts of files and bytes and its elapsed time into the progress window's
 * text and bar value. SizeText scales a byte count by 1024 up to TB. ImportProgressText builds two
 * lines: files copied, then bytes with a rate and a time left once copying has run long enough.
 * ImportProgressPerMille gives the bar value in thousandths of the bytes, or of the files when
 * there are no bytes.
 */
#include "import/ImportProgress.h"

#include <cstdio>

namespace snapwell {

std::string SizeText(std::uint64_t bytes)
{
    static const char* const units[] = {"bytes", "KB", "MB", "GB", "TB"};
    double v = static_cast<double>(bytes);
    int u = 0;
    // Divides until below 1024 or TB is reached, so larger sizes stay in TB: 1,572,864 bytes
    // becomes 1536, then 1.5 with u == 2, giving "1.5 MB".
    while (v >= 1024.0 && u < 4) {
        v /= 1024.0;
        ++u;
    }
    char buf[32];
    // Below 1024 the exact count is printed. Under 10 of a unit gets one decimal and 10 or more
    // gets none: 15,360 bytes gives "15 KB".
    if (u == 0)
        std::snprintf(buf, sizeof buf, "%llu bytes", static_cast<unsigned long long>(bytes));
    else if (v < 10.0)
        std::snprintf(buf, sizeof buf, "%.1f %s", v, units[u]);
    else
        std::snprintf(buf, sizeof buf, "%.0f %s", v, units[u]);
    return buf;
}

namespace {

std::string DurationText(std::int64_t seconds)
{
    char buf[32];
    // 45 gives "45 s", 125 gives "2 min 05 s", 3725 gives "1 h 02 min" (the seconds are dropped
    // past an hour).
    if (seconds < 60)
        std::snprintf(buf, sizeof buf, "%lld s", static_cast<long long>(seconds));
    else if (seconds < 3600)
        std::snprintf(buf, sizeof buf, "%lld min %02lld s", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    else
        std::snprintf(buf, sizeof buf, "%lld h %02lld min", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds % 3600 / 60));
    return buf;
}

}  // namespace

std::string ImportProgressText(const ImportProgressState& s)
{
    std::string text = std::to_string(s.filesDone) + " of " + std::to_string(s.filesTotal) + " files copied\n" +
                       SizeText(s.bytesDone) + " of " + SizeText(s.bytesTotal);
    // The rate waits for a full second and some bytes, which also keeps both divisions away from
    // zero.
    if (s.elapsedMs >= 1000 && s.bytesDone > 0) {
        // For example, 60 MB done in 2000 ms gives 31,457,280 bytes per second, shown as "30
        // MB/s".
        const double perSecond = static_cast<double>(s.bytesDone) * 1000.0 / static_cast<double>(s.elapsedMs);
        text += ", " + SizeText(static_cast<std::uint64_t>(perSecond)) + "/s";
        if (s.bytesTotal > s.bytesDone) {
            const double left = static_cast<double>(s.bytesTotal - s.bytesDone) / perSecond;
            // Adding 0.999 before truncating rounds up, so 0.3 s left shows as "1 s" rather than
            // "0 s".
            text += ", about " + DurationText(static_cast<std::int64_t>(left + 0.999)) + " left";
        }
    }
    return text;
}

int ImportProgressPerMille(const ImportProgressState& s)
{
    // With no bytes to copy the bar follows the file count instead, and zero files gives 0.
    if (s.bytesTotal == 0)
        return s.filesTotal == 0 ? 0 : s.filesDone * 1000 / s.filesTotal;
    // Computed in 64-bit integers: 300 of 1200 bytes gives 250.
    return static_cast<int>(s.bytesDone * 1000 / s.bytesTotal);
}

}  // namespace snapwell
