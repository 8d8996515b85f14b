#pragma once

#include <cstdint>
#include <string>

// The page's download estimate from the bytes its pictures take on the
// server, once the upload knows them (web-sized copies are a fraction of
// the originals).
namespace snapwell {

// The connection the estimate reckons with: 2 Mbit/s, a slow mobile link.
inline constexpr std::uint64_t kEstimateBytesPerSecond = 250'000;

// The minutes `bytes` take at that speed, rounded up to the half minute,
// as the shortest decimal text (0, 0.5, 1, 1.5, ...).
std::string DownloadEstimateForBytes(std::uint64_t bytes, char decimalPoint = '.');

// `page` with the number of its "They should take about N Minutes to
// Download." line (at the start of a line) replaced by `estimate`; the page
// as it is when it has no such line.
std::string WithDownloadEstimate(const std::string& page, const std::string& estimate);

}  // namespace snapwell
