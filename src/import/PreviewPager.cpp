/*
 * Computes three-slot preview pages over a listing of names. Each move finds its anchor name again
 * by searching from the end, so a listing that changed between pages still lands at the anchor's
 * current position.
 */
#include "import/PreviewPager.h"

namespace snapwell {

namespace {

// Names are kept, positions stay -1 and both buttons stay hidden.
PreviewPage AnchorLost(const PreviewPage& current)
{
    PreviewPage page;
    for (std::size_t k = 0; k < page.slot.size(); ++k)
        page.slot[k].name = current.slot[k].name;
    return page;
}

}  // namespace

int FindFromEnd(const std::vector<std::string>& listing, const std::string& wanted)
{
    for (int i = static_cast<int>(listing.size()) - 1; i >= 0; --i)
        if (listing[static_cast<std::size_t>(i)] == wanted)
            return i;
    return -1;
}

PreviewPage PageAt(const std::vector<std::string>& listing, int p)
{
    const int last = static_cast<int>(listing.size()) - 1;
    PreviewPage page;
    for (int k = 0; k < 3; ++k) {
        // With a listing of 5 and p = -1, the left slot stays empty and the others show positions
        // 0 and 1.
        const int j = p + k;
        if (j >= 0 && j <= last)
            page.slot[static_cast<std::size_t>(k)] = {listing[static_cast<std::size_t>(j)], j};
    }
    // With 5 entries and p = 2, the slots are 2, 3 and 4, Next is hidden because 5 > 4, and Prev
    // shows because position 1 exists.
    page.nextVisible = p + 3 <= last;
    page.prevVisible = p - 1 >= 0;
    return page;
}

PreviewPage OpenPreviewPage(const std::vector<std::string>& listing, const std::string& floppyDrive,
                            const std::string& startPath)
{
    int s = -1;
    // The search runs from the end, so the last match wins. The drive text and the backslash are
    // joined without any normalising.
    for (int i = static_cast<int>(listing.size()) - 1; i >= 0 && s < 0; --i)
        if (floppyDrive + "\\" + listing[static_cast<std::size_t>(i)] == startPath)
            s = i;
    if (s < 0)
        return {};
    // Starting one before the match puts the start picture in the middle slot.
    return PageAt(listing, s - 1);
}

PreviewPage NextPreviewPage(const std::vector<std::string>& listing, const PreviewPage& current)
{
    // The right slot's position plus one becomes the new left slot, so pages do not overlap. An
    // empty right slot looks up "".
    const int i = FindFromEnd(listing, current.slot[2].name);
    return i < 0 ? AnchorLost(current) : PageAt(listing, i + 1);
}

PreviewPage PrevPreviewPage(const std::vector<std::string>& listing, const PreviewPage& current)
{
    const int i = FindFromEnd(listing, current.slot[0].name);
    // The left slot's position minus three becomes the new left: a left slot at 3 gives 0, 1 and
    // 2.
    return i < 0 ? AnchorLost(current) : PageAt(listing, i - 3);
}

}  // namespace snapwell
