#pragma once

#include <array>
#include <string>
#include <vector>

// Pages of the floppy preview: three slots over consecutive positions of
// the listing of the medium's JPEG files.
namespace snapwell {

struct PreviewSlot {
    std::string name;   // shown under the box; "" = empty slot
    int position = -1;  // listing position whose picture the box shows; -1 = no picture

    bool operator==(const PreviewSlot&) const = default;
};

struct PreviewPage {
    std::array<PreviewSlot, 3> slot;  // left, middle, right
    bool prevVisible = false;
    bool nextVisible = false;

    bool operator==(const PreviewPage&) const = default;
};

// Highest position whose name satisfies `name == wanted`, or -1.
int FindFromEnd(const std::vector<std::string>& listing, const std::string& wanted);

// The page whose left slot is listing position p (slots p, p+1, p+2;
// positions outside the listing stay empty) and its button rules.
PreviewPage PageAt(const std::vector<std::string>& listing, int p);

// Opening: the start picture is the listing entry whose
// floppyDrive + "\" + name equals `startPath` exactly; it goes to the
// middle slot. Not found: an empty page without buttons.
PreviewPage OpenPreviewPage(const std::vector<std::string>& listing, const std::string& floppyDrive,
                            const std::string& startPath);

// Next page: anchored on the right slot's name. Previous page: anchored on
// the left slot's name. An anchor no longer listed keeps the names and
// drops the pictures and both buttons.
PreviewPage NextPreviewPage(const std::vector<std::string>& listing, const PreviewPage& current);
PreviewPage PrevPreviewPage(const std::vector<std::string>& listing, const PreviewPage& current);

}  // namespace snapwell
