#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "import/AlreadyImported.h"
#include "import/FolderSpan.h"
#include "import/ImportNaming.h"

namespace snapwell {
namespace {

namespace fs = std::filesystem;

TEST(SpanFolders, NamesEachFolderBelowTheCommonOne)
{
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
    const auto steps = PlanImportCopies(entries, "A:\\DCIM", "C:\\Pics", "Trip", {});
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

TEST(ContentHash, FileAndMemoryAgreeAndOneByteChangesIt)
{
    const fs::path dir = fs::temp_directory_path() / ("snapwell-hash-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Around the 32-byte stripe and the 1 MiB read.
    for (const std::size_t size : {std::size_t{0}, std::size_t{7}, std::size_t{31}, std::size_t{32},
                                   std::size_t{33}, std::size_t{1} << 20, (std::size_t{1} << 20) + 37}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 131 + 7) & 0xff);
        const fs::path file = dir / "f";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        const auto fromFile = HashFileContents(file.string());
        ASSERT_TRUE(fromFile) << size;
        EXPECT_EQ(*fromFile, HashBytes(bytes.data(), bytes.size())) << size;
        if (size > 0) {
            std::string changed = bytes;
            changed[size / 2] = static_cast<char>(changed[size / 2] ^ 1);
            EXPECT_NE(HashBytes(changed.data(), changed.size()), *fromFile) << size;
        }
    }
    EXPECT_FALSE(HashFileContents((dir / "missing").string()));
    fs::remove_all(dir);
}

// A hash function over made-up contents that counts its calls.
struct FakeHash {
    std::map<std::string, std::uint64_t> contents;
    std::vector<std::string> asked;
    HashFunction Fn()
    {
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
    EXPECT_EQ(FindAlreadyImported(medium, destination, cache, h.Fn()), (std::vector<bool>{true, false, false}));
    std::sort(h.asked.begin(), h.asked.end());
    EXPECT_EQ(h.asked, (std::vector<std::string>{"/d/Trip_1.JPG", "/d/other.jpg", "/m/a.jpg", "/m/b.jpg"}));

    // The second look hashes nothing; the cache survives its text form.
    h.asked.clear();
    HashCache reread = HashCache::Parse(cache.Serialize());
    EXPECT_EQ(FindAlreadyImported(medium, destination, reread, h.Fn()), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(h.asked.empty());

    // A file changed since (same path, new time) is hashed again.
    std::vector<FileFacts> changed = destination;
    changed[0].mtimeNs = 6;
    h.contents["/d/Trip_1.JPG"] = 77;
    EXPECT_EQ(FindAlreadyImported(medium, changed, reread, h.Fn()), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(h.asked, std::vector<std::string>{"/d/Trip_1.JPG"});
}

TEST(FindAlreadyImported, UnreadableFilesAreNeverMarked)
{
    FakeHash h;  // knows no contents: every hash fails
    HashCache cache;
    EXPECT_EQ(FindAlreadyImported({{"/m/a.jpg", 10, 1}}, {{"/d/a.jpg", 10, 1}}, cache, h.Fn()),
              std::vector<bool>{false});
    EXPECT_EQ(cache.Size(), 0u);
}

TEST(HashCache, DamagedTextForgottenFilesAndOddPaths)
{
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
    EXPECT_FALSE(cache.Find({"/d/a.jpg", 11, 5}));
    EXPECT_FALSE(cache.Find({"/d/a.jpg", 10, 6}));
    cache.ForgetMissing("/d", {{"/d/a.jpg", 10, 5}});
    EXPECT_TRUE(cache.Find({"/d/a.jpg", 10, 5}));
    EXPECT_TRUE(cache.Find({"/d/sub/b.jpg", 20, 5}));  // another folder's entry stays
    EXPECT_FALSE(cache.Find({"/d/gone.jpg", 30, 5}));
    cache.Put({"/d/two\nlines.jpg", 1, 1}, 5);
    EXPECT_FALSE(cache.Find({"/d/two\nlines.jpg", 1, 1}));
    EXPECT_EQ(HashCache::Parse("another format\nff\t10\t5\t/d/a.jpg\n").Size(), 0u);
}

}  // namespace
}  // namespace snapwell
