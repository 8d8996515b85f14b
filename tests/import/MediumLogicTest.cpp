/*
 * Tests the import logic that needs no window: folder spans, copy destinations, finding files
 * already imported, the import ledger, the hash cache and the line about hidden files. Files are
 * matched by size first, and only equal sizes lead to a content hash. FakeHash answers hashes from
 * a map and records every path it is asked for. This lets the tests check which files were read,
 * and that cached files and files of unmatched size were not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "import/AlreadyImported.h"
#include "import/FolderSpan.h"
#include "import/ImportLedger.h"
#include "import/ImportNaming.h"

namespace snapwell {
namespace {

namespace fs = std::filesystem;

TEST(SpanFolders, NamesEachFolderBelowTheCommonOne)
{
    // `below` holds each folder relative to `common`, empty for the common folder itself. For
    // example, "A:\" and "A:\DCIM\100CANON" give "" and "DCIM\100CANON".
    struct Case {
        std::vector<std::string> folders;
        std::string common;
        std::vector<std::string> below;
    } cases[] = {
        {{"A:\\DCIM\\100CANON", "A:\\DCIM\\101CANON"}, "A:\\DCIM", {"100CANON", "101CANON"}},
        {{"A:\\", "A:\\DCIM\\100CANON"}, "A:\\", {"", "DCIM\\100CANON"}},
        {{"A:\\DCIM", "A:\\DCIM\\100CANON"}, "A:\\DCIM", {"", "100CANON"}},
        {{"A:\\DCIM\\100CANON"}, "A:\\DCIM\\100CANON", {""}},
        // A common text prefix is no common folder.
        {{"A:\\DCIM\\100", "A:\\DCIM\\1000"}, "A:\\DCIM", {"100", "1000"}},
    };
    // The first folder is streamed so a failure names its case.
    for (const auto& c : cases) {
        const FolderSpan span = SpanFolders(c.folders);
        EXPECT_EQ(span.common, c.common) << c.folders.front();
        EXPECT_EQ(span.below, c.below) << c.folders.front();
    }
}

TEST(PlanImportCopies, EntriesFromSeveralFoldersNeverShareADestination)
{
    const std::vector<ImportEntry> entries{{"100CANON\\IMG_0001.JPG", true},
                                           {"100CANON\\IMG_0001.tif", true},
                                           {"101CANON\\IMG_0001.JPG", true},
                                           {"101CANON\\IMG_0001.tif", true},
                                           {"101CANON\\README", true},
                                           {"102CANON\\README", true}};
    // Entries are given relative to "A:\DCIM". Expected: each JPG becomes Trip_N, N being its
    // 1-based place in the list. Other files keep their name unless it is taken, then get _N with
    // their place: the second IMG_0001.tif is 4th, so IMG_0001_4.tif.
    const auto steps = PlanImportCopies(entries, "A:\\DCIM", "C:\\Pics", "Trip", {});
    // Stops before indexing past a short result.
    ASSERT_EQ(steps.size(), 6u);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"A:\\DCIM\\100CANON\\IMG_0001.JPG", "C:\\Pics\\Trip_1.JPG"},
        {"A:\\DCIM\\100CANON\\IMG_0001.tif", "C:\\Pics\\IMG_0001.tif"},
        {"A:\\DCIM\\101CANON\\IMG_0001.JPG", "C:\\Pics\\Trip_3.JPG"},
        {"A:\\DCIM\\101CANON\\IMG_0001.tif", "C:\\Pics\\IMG_0001_4.tif"},
        {"A:\\DCIM\\101CANON\\README", "C:\\Pics\\README"},
        {"A:\\DCIM\\102CANON\\README", "C:\\Pics\\README_6"},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].source, expected[i].first);
        EXPECT_EQ(steps[i].destination, expected[i].second);
    }
}

// A hash function over made-up contents that counts its calls.
struct FakeHash {
    // Path to hash; a path missing here cannot be hashed.
    std::map<std::string, std::uint64_t> contents;
    // Every path asked for, in call order, repeats included.
    std::vector<std::string> asked;
    HashFunction Fn()
    {
        // Captures this, so the FakeHash must outlive the returned function.
        return [this](const std::string& path) -> std::optional<std::uint64_t> {
            asked.push_back(path);
            const auto it = contents.find(path);
            if (it == contents.end())
                return std::nullopt;
            return it->second;
        };
    }
};

TEST(FindAlreadyImported, SizesFirstHashesOnlyOnEqualSizesAndCachesThem)
{
    // The half-imported card: a.jpg was imported as Trip_1.JPG, b.jpg has a
    // namesake size in the destination but other bytes, c.jpg is new.
    const std::vector<FileFacts> medium{{"/m/a.jpg", 100, 1}, {"/m/b.jpg", 200, 1}, {"/m/c.jpg", 300, 1}};
    const std::vector<FileFacts> destination{
        {"/d/Trip_1.JPG", 100, 5}, {"/d/other.jpg", 200, 5}, {"/d/big.jpg", 999, 5}};
    FakeHash h;
    h.contents = {{"/m/a.jpg", 1}, {"/m/b.jpg", 2}, {"/m/c.jpg", 3},
                  {"/d/Trip_1.JPG", 1}, {"/d/other.jpg", 22}, {"/d/big.jpg", 9}};
    HashCache cache;
    // a.jpg meets Trip_1.JPG at size 100 and both hash to 1, so it is marked. b.jpg meets
    // other.jpg at size 200, but hash 2 differs from 22. c.jpg and big.jpg have no size partner,
    // so neither is hashed.
    EXPECT_EQ(FindAlreadyImported(medium, destination, cache, h.Fn()), (std::vector<bool>{true, false, false}));
    // Sorted because the order of hashing is not what is tested.
    std::sort(h.asked.begin(), h.asked.end());
    EXPECT_EQ(h.asked, (std::vector<std::string>{"/d/Trip_1.JPG", "/d/other.jpg", "/m/a.jpg", "/m/b.jpg"}));

    // The second look hashes nothing; the cache survives its text form.
    h.asked.clear();
    // The cache keeps its entries through Serialize and Parse, so this pass finds every hash
    // there.
    HashCache reread = HashCache::Parse(cache.Serialize());
    EXPECT_EQ(FindAlreadyImported(medium, destination, reread, h.Fn()), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(h.asked.empty());

    // A file changed since (same path, new time) is hashed again.
    std::vector<FileFacts> changed = destination;
    // A new time makes the cached entry for this path miss. Its new hash 77 no longer equals
    // a.jpg's 1, and only this one file is read again.
    changed[0].mtimeNs = 6;
    h.contents["/d/Trip_1.JPG"] = 77;
    EXPECT_EQ(FindAlreadyImported(medium, changed, reread, h.Fn()), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(h.asked, std::vector<std::string>{"/d/Trip_1.JPG"});
}

TEST(FindAlreadyImported, UnreadableFilesAreNeverMarked)
{
    FakeHash h;  // knows no contents: every hash fails
    HashCache cache;
    // The sizes match but neither side can be hashed: no mark, and failed hashes are not cached.
    EXPECT_EQ(FindAlreadyImported({{"/m/a.jpg", 10, 1}}, {{"/d/a.jpg", 10, 1}}, cache, h.Fn()),
              std::vector<bool>{false});
    EXPECT_EQ(cache.Size(), 0u);
}

TEST(FindImportedMarks, DeletedPicturesAreRememberedRenamedOnesStayPresent)
{
    // a.jpg is still there under a new name, b.jpg was imported and deleted
    // since, c.jpg is new though its size is a remembered one, d.jpg is new.
    const std::vector<FileFacts> medium{
        {"/m/a.jpg", 100, 1}, {"/m/b.jpg", 200, 1}, {"/m/c.jpg", 200, 1}, {"/m/d.jpg", 400, 1}};
    const std::vector<FileFacts> destination{{"/d/Renamed.JPG", 100, 5}};
    ImportLedger ledger;
    // Ledger entries are hash, size, import time, name.
    ledger.Add({1, 100, 50, "a.jpg"});
    ledger.Add({2, 200, 50, "b.jpg"});
    FakeHash h;
    h.contents = {{"/m/a.jpg", 1}, {"/m/b.jpg", 2}, {"/m/c.jpg", 3}, {"/m/d.jpg", 4}, {"/d/Renamed.JPG", 1}};
    HashCache cache;
    // a.jpg finds its bytes in the folder (Present). b.jpg has no size partner in the folder, but
    // the ledger holds size 200 with hash 2 (Remembered). c.jpg has size 200 too, but hash 3 is
    // not in the ledger.
    EXPECT_EQ(FindImportedMarks(medium, destination, ledger, cache, h.Fn()),
              (std::vector<ImportedMark>{ImportedMark::Present, ImportedMark::Remembered, ImportedMark::None,
                                         ImportedMark::None}));
    // d.jpg's size is neither in the folder nor in the ledger: never read.
    std::sort(h.asked.begin(), h.asked.end());
    EXPECT_EQ(h.asked, (std::vector<std::string>{"/d/Renamed.JPG", "/m/a.jpg", "/m/b.jpg", "/m/c.jpg"}));
}

// A card of 2,000 pictures, 500 of them imported before, against a folder
// of 20,000 with an empty hash cache: only the files whose size is on both
// sides are read.
TEST(FindImportedMarks, BigFolderColdReadsOnlyTheCandidates)
{
    // Destination file i has size 3000000 + 7i and hash 1000000 + i.
    std::vector<FileFacts> destination;
    FakeHash h;
    for (std::uint64_t i = 0; i < 20000; ++i) {
        const std::string path = "/d/P" + std::to_string(i) + ".JPG";
        destination.push_back({path, 3000000 + i * 7, 5});
        h.contents[path] = 1000000 + i;
    }
    std::vector<FileFacts> medium;
    for (std::uint64_t i = 0; i < 2000; ++i) {
        const std::string path = "/m/IMG_" + std::to_string(i) + ".JPG";
        const bool imported = i < 500;
        // Imported picture i copies destination file 40i in size and hash; 40 × 499 = 19960 stays
        // inside the 20,000. Other sizes start at 9000000, above every destination size.
        medium.push_back({path, imported ? 3000000 + i * 40 * 7 : 9000000 + i, 1});
        h.contents[path] = imported ? 1000000 + i * 40 : 5000000 + i;
    }
    ImportLedger ledger;
    // Size 123 matches nothing, so the ledger adds no reads.
    ledger.Add({77, 123, 50, "other.jpg"});
    HashCache cache;
    const auto marks = FindImportedMarks(medium, destination, ledger, cache, h.Fn());
    EXPECT_EQ(std::count(marks.begin(), marks.begin() + 500, ImportedMark::Present), 500);
    EXPECT_EQ(std::count(marks.begin() + 500, marks.end(), ImportedMark::None), 1500);
    // The 500 imported medium files plus their 500 equal-size destination files.
    EXPECT_EQ(h.asked.size(), 1000u);
    h.asked.clear();
    FindImportedMarks(medium, destination, ledger, cache, h.Fn());
    EXPECT_TRUE(h.asked.empty());  // warm: nothing read
}

TEST(ImportLedger, TextFormDamageOtherFoldersAndAge)
{
    ImportLedger ledger;
    ledger.Add({0xabc, 10, 1000, "IMG_0001.JPG"});
    // The second entry comes back with an empty name.
    ledger.Add({0xdef, 20, 2000, "two\nlines.JPG"});  // the name cannot stand in a line
    ledger.Add({0xabc, 10, 3000, "IMG_0001.JPG"});    // imported again: one entry, the newer date
    // FolderOf reads the folder back from the text without parsing entries.
    const std::string text = ledger.Serialize("/home/ann/Pics");
    EXPECT_EQ(ImportLedger::FolderOf(text), "/home/ann/Pics");
    // Parse is given the folder the ledger must belong to.
    const ImportLedger back = ImportLedger::Parse(text, "/home/ann/Pics");
    ASSERT_EQ(back.Entries().size(), 2u);
    EXPECT_EQ(back.Entries()[0].importedAt, 3000);
    EXPECT_EQ(back.Entries()[1].name, "");
    // Has takes size first, then hash.
    EXPECT_TRUE(back.Has(10, 0xabc) && back.Has(20, 0xdef) && !back.Has(10, 0xdef));
    EXPECT_TRUE(back.HasSize(20) && !back.HasSize(30));

    struct Case {
        std::string text;
        std::size_t entries;
    } cases[] = {
        {text, 2},
        {"snapwell-import-ledger 1\nfolder\t/home/ann/Other\nabc\t10\t5\tx\n", 0},  // another folder's file
        {"another format\nfolder\t/home/ann/Pics\nabc\t10\t5\tx\n", 0},
        {"", 0},
        {std::string("\0\xff\xfe garbage", 11), 0},
        {"snapwell-import-ledger 1\nfolder\t/home/ann/Pics\n"
         "abc\t10\t5\tgood.jpg\n"
         "xyz\t10\t5\tbad-hash.jpg\n"
         "abc\t-1\t5\tbad-size.jpg\n"
         "abc\t10\tlater\tbad-date.jpg\n"
         "11112222333344445555\t10\t5\thash-too-long.jpg\n"
         "short line\n"
         "def\t20\t6\t\n",
         2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImportLedger::Parse(c.text, "/home/ann/Pics").Entries().size(), c.entries) << c.text;

    ImportLedger aged;
    // Fixed "now" so the age test does not depend on the clock.
    const std::int64_t now = 2000000000;
    aged.Add({1, 1, now - ImportLedger::kKeepSeconds - 1, "old.jpg"});
    aged.Add({2, 2, now - 3600, "recent.jpg"});
    // Returns how many entries were dropped. One second past kKeepSeconds is dropped, an hour old
    // is kept.
    EXPECT_EQ(aged.DropOlderThanKept(now), 1u);
    EXPECT_FALSE(aged.Has(1, 1));
    // Dropping also removes the entry's size from HasSize.
    EXPECT_TRUE(aged.Has(2, 2) && !aged.HasSize(1));
}

TEST(ImportLedger, LineUnderTheListSaysHowManyAreHidden)
{
    // Count and shown state decide singular or plural and whether the link shows or hides. A count
    // of 0 gives no line.
    const std::tuple<int, bool, std::string> cases[] = {
        {0, false, ""},
        {1, false, "1 file imported here before and deleted since is hidden. <a href=\"show\">Show It</a>"},
        {3, false, "3 files imported here before and deleted since are hidden. <a href=\"show\">Show Them</a>"},
        {3, true, "3 files imported here before and deleted since are shown, marked. <a href=\"hide\">Hide Them</a>"},
    };
    for (const auto& [count, shown, text] : cases)
        EXPECT_EQ(RememberedLineText(count, shown), text) << count;
}

TEST(HashCache, DamagedTextForgottenFilesAndOddPaths)
{
    // After the header each line is hex hash, size, time, path. Three lines are valid: a.jpg,
    // sub/b.jpg and gone.jpg.
    HashCache cache = HashCache::Parse(
        "snapwell-content-hashes 1\n"
        "ff\t10\t5\t/d/a.jpg\n"
        "zz\t10\t5\t/d/bad-hash.jpg\n"
        "12\tten\t5\t/d/bad-size.jpg\n"
        "short line\n"
        "1f\t20\t5\t/d/sub/b.jpg\n"
        "2f\t30\t5\t/d/gone.jpg\n");
    EXPECT_EQ(cache.Size(), 3u);
    EXPECT_EQ(cache.Find({"/d/a.jpg", 10, 5}), 0xffu);
    // A hit needs path, size and time all equal.
    EXPECT_FALSE(cache.Find({"/d/a.jpg", 11, 5}));
    EXPECT_FALSE(cache.Find({"/d/a.jpg", 10, 6}));
    // Drops entries directly in "/d" that are not in the given list. gone.jpg goes, the
    // subfolder's entry stays.
    cache.ForgetMissing("/d", {{"/d/a.jpg", 10, 5}});
    EXPECT_TRUE(cache.Find({"/d/a.jpg", 10, 5}));
    EXPECT_TRUE(cache.Find({"/d/sub/b.jpg", 20, 5}));  // another folder's entry stays
    EXPECT_FALSE(cache.Find({"/d/gone.jpg", 30, 5}));
    // A path with a line break cannot be stored, so it is not kept.
    cache.Put({"/d/two\nlines.jpg", 1, 1}, 5);
    EXPECT_FALSE(cache.Find({"/d/two\nlines.jpg", 1, 1}));
    EXPECT_EQ(HashCache::Parse("another format\nff\t10\t5\t/d/a.jpg\n").Size(), 0u);
}

}  // namespace
}  // namespace snapwell
