/*
 * Tests the preview pager, which shows three neighbouring pictures of a medium listing and moves
 * three at a time. A page opens from the start picture's full path, that picture in the middle
 * slot. Next and Prev take the earlier page and the listing as it is now. Each Expect gives the
 * three slots' listing positions and whether the back and forward buttons show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/PreviewPager.h"

namespace snapwell {
namespace {

// Names run MVC-100F.JPG, MVC-101F.JPG and so on, in listing order.
std::vector<std::string> Listing(int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back("MVC-" + std::to_string(100 + i) + "F.JPG");
    return names;
}

std::string StartPath(const std::vector<std::string>& listing, int position)
{
    return "A:\\" + listing[static_cast<std::size_t>(position)];
}

enum class Step { Next, Prev };

struct Expect {
    std::array<int, 3> positions;  // -1 = empty slot
    bool prev;
    bool next;
};

void CheckPage(const PreviewPage& page, const std::vector<std::string>& listing, const Expect& e,
               const std::string& where)
{
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(page.slot[k].position, e.positions[k]) << where << " slot " << k;
        // An empty slot must also have an empty name.
        const std::string name = e.positions[k] < 0 ? "" : listing[static_cast<std::size_t>(e.positions[k])];
        EXPECT_EQ(page.slot[k].name, name) << where << " slot " << k;
    }
    EXPECT_EQ(page.prevVisible, e.prev) << where;
    EXPECT_EQ(page.nextVisible, e.next) << where;
}

struct Walk {
    int count;
    int start;
    Expect opened;
    std::vector<std::pair<Step, Expect>> steps;
};

TEST(PreviewPager, WalksForwardAndBackFromEachStart)
{
    // From {1,2,3}, Prev gives {-1,-1,0}: the page ends just before position 1, and the two places
    // below 0 stay empty. The back button shows only when a position lies before the left slot;
    // forward only when one lies after the right slot.
    const std::vector<Walk> walks{
        {7, 2, {{1, 2, 3}, true, true},
         {{Step::Next, {{4, 5, 6}, true, false}},
          {Step::Prev, {{1, 2, 3}, true, true}},
          {Step::Prev, {{-1, -1, 0}, false, true}},
          {Step::Next, {{1, 2, 3}, true, true}}}},
        {7, 4, {{3, 4, 5}, true, true},
         {{Step::Next, {{6, -1, -1}, true, false}},
          {Step::Prev, {{3, 4, 5}, true, true}}}},
        // Start at the first picture: left slot empty.
        {2, 0, {{-1, 0, 1}, false, false}, {}},
        {3, 0, {{-1, 0, 1}, false, true}, {{Step::Next, {{2, -1, -1}, true, false}}}},
        {1, 0, {{-1, 0, -1}, false, false}, {}},
        // More names than the old 51-name table held.
        {120, 100, {{99, 100, 101}, true, true}, {{Step::Next, {{102, 103, 104}, true, true}}}},
    };
    for (const auto& w : walks) {
        const auto listing = Listing(w.count);
        const std::string where = std::to_string(w.count) + " pictures, start " + std::to_string(w.start);
        // Arguments are listing, drive, and the start picture's full path.
        PreviewPage page = OpenPreviewPage(listing, "A:", StartPath(listing, w.start));
        CheckPage(page, listing, w.opened, where + " open");
        int n = 0;
        for (const auto& [step, expect] : w.steps) {
            // Each page is built from the page before, not from the start.
            page = step == Step::Next ? NextPreviewPage(listing, page) : PrevPreviewPage(listing, page);
            CheckPage(page, listing, expect, where + " step " + std::to_string(++n));
        }
    }
}

TEST(PreviewPager, StartPictureIsSoughtByItsExactFullPath)
{
    const auto listing = Listing(5);
    // Each case misses the one exact form, drive "A:" then "\" then the listed name, so nothing is
    // found.
    const std::vector<std::string> missing{
        "a:\\" + listing[2],              // drive letter case
        "A:\\" + std::string("mvc-102f.jpg"),  // name case
        "A:\\sub\\" + listing[2],          // another folder
        "A:" + listing[2],                 // no separator
        "",
    };
    for (const auto& start : missing) {
        const PreviewPage page = OpenPreviewPage(listing, "A:", start);
        // A start that is not found gives an all-default page.
        EXPECT_EQ(page, PreviewPage{}) << start;
    }
    EXPECT_EQ(OpenPreviewPage({}, "A:", "A:\\X.JPG"), PreviewPage{});
}

TEST(PreviewPager, LostAnchorKeepsTheNamesButDropsPicturesAndButtons)
{
    const auto before = Listing(7);
    const PreviewPage page = OpenPreviewPage(before, "A:", StartPath(before, 2));
    // The medium was changed: none of the shown names is listed any more.
    const std::vector<std::string> other{"DSC0001.JPG", "DSC0002.JPG", "DSC0003.JPG", "DSC0004.JPG"};
    // With none of the shown names listed, both directions keep the names but give every slot
    // position -1 and hide both buttons.
    for (const PreviewPage& after : {NextPreviewPage(other, page), PrevPreviewPage(other, page)}) {
        EXPECT_FALSE(after.prevVisible);
        EXPECT_FALSE(after.nextVisible);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(after.slot[k].name, page.slot[k].name);
            EXPECT_EQ(after.slot[k].position, -1);
        }
    }
}

TEST(PreviewPager, PageChangesFollowFilesAddedSinceTheLastPage)
{
    auto listing = Listing(4);
    PreviewPage page = OpenPreviewPage(listing, "A:", StartPath(listing, 1));
    CheckPage(page, listing, {{0, 1, 2}, false, true}, "open");
    // The names on the page are now at positions 1 to 3. Next finds MVC-102F.JPG at 3 and starts
    // after it at 4, one past its old position.
    listing.insert(listing.begin(), "AAA.JPG");  // the anchor moved one place on
    page = NextPreviewPage(listing, page);
    CheckPage(page, listing, {{4, -1, -1}, true, false}, "next");
}

}  // namespace
}  // namespace snapwell
