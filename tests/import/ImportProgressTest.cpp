/*
 * Tests the import progress texts: SizeText formats byte counts, ImportProgressText builds the
 * two-line status from an ImportProgressState, and ImportProgressPerMille gives the bar's place
 * out of 1000. The cases fill the state as files done, files total, bytes done, bytes total and
 * elapsed milliseconds.
 */
#include <gtest/gtest.h>

#include "import/ImportProgress.h"

using namespace snapwell;

TEST(ImportProgress, SizesInUnitsThatFit)
{
    // One decimal is shown below 10 of a unit and none from 10 up: 1536 gives 1.5 KB and 10240
    // gives 10 KB.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 bytes"},           {1023, "1023 bytes"},         {1024, "1.0 KB"},
        {1536, "1.5 KB"},         {10 * 1024, "10 KB"},         {5u << 20, "5.0 MB"},
        {1288490188, "1.2 GB"},   {std::uint64_t{3} << 40, "3.0 TB"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(SizeText(bytes), text) << bytes;
}

TEST(ImportProgress, RateAndTimeLeftOnlyOnceASecondHasPassed)
{
    const std::uint64_t mb = 1u << 20;
    // Rate and time left appear only once 1000 ms have passed (400 ms shows neither), and time
    // left is dropped when all bytes are copied. For example, 10 MB in 2 s is 5.0 MB/s, and 1240
    // MB left takes 248 s, shown as 4 min 08 s.
    const std::pair<ImportProgressState, const char*> cases[] = {
        {{0, 250, 0, 1250 * mb, 0}, "0 of 250 files copied\n0 bytes of 1.2 GB"},
        {{3, 250, 15 * mb, 1250 * mb, 400}, "3 of 250 files copied\n15 MB of 1.2 GB"},
        // 50 MB in 2 s: 25 MB/s, 1200 MB left -> 48 s.
        {{10, 250, 50 * mb, 1250 * mb, 2000}, "10 of 250 files copied\n50 MB of 1.2 GB, 25 MB/s, about 48 s left"},
        {{10, 250, 10 * mb, 1250 * mb, 2000}, "10 of 250 files copied\n10 MB of 1.2 GB, 5.0 MB/s, about 4 min 08 s left"},
        {{250, 250, 1250 * mb, 1250 * mb, 50000}, "250 of 250 files copied\n1.2 GB of 1.2 GB, 25 MB/s"},
        {{0, 2, 0, 0, 5000}, "0 of 2 files copied\n0 bytes of 0 bytes"}};
    for (const auto& [state, text] : cases)
        EXPECT_EQ(ImportProgressText(state), text);
}

TEST(ImportProgress, BarFollowsBytesOrFilesWhenAllAreEmpty)
{
    // 250 of 1000 bytes gives 250; with no bytes in total it falls back to files, 1 of 4 giving
    // 250; with nothing at all it gives 0.
    EXPECT_EQ(ImportProgressPerMille({1, 4, 250, 1000, 0}), 250);
    EXPECT_EQ(ImportProgressPerMille({1, 4, 0, 0, 0}), 250);
    EXPECT_EQ(ImportProgressPerMille({0, 0, 0, 0, 0}), 0);
}
