#include <gtest/gtest.h>

#include "organize/FolderRules.h"

using namespace snapwell;

TEST(FolderMayBeRemoved, NeverARootTheHomeOrAParentOfOne)
{
    // Drive roots of a typical map: the home folder, the whole disk, a card
    // whose pictures sit under DCIM.
    const std::vector<HostPath> kept = {HostPath("/home/ann"), HostPath("/"), HostPath("/media/ann/CARD/DCIM/100MSDCF")};
    const struct {
        const char* folder;
        bool removable;
    } cases[] = {
        {"/home/ann/Pics/Trip", true},
        {"/home/ann/Pics", true},
        {"/home/annex", true},  // a name that only starts like the home folder
        {"/media/ann/CARD/MISC", true},
        {"/media/ann/CARD/DCIM/100MSDCF/sub", true},
        {"/home/ann", false},
        {"/home", false},
        {"/", false},
        {"/media/ann/CARD/DCIM/100MSDCF", false},
        {"/media/ann/CARD/DCIM", false},
        {"/media/ann/CARD", false},
        {"/media", false},
        {"", false},         // not resolved
        {"Pics", false},     // not absolute
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderMayBeRemoved(HostPath(c.folder), kept), c.removable) << c.folder;
    // Without "/" among the roots, only the parents of the others are kept.
    EXPECT_TRUE(FolderMayBeRemoved(HostPath("/tmp/x"), {HostPath("/home/ann")}));
    EXPECT_FALSE(FolderMayBeRemoved(HostPath("/"), {HostPath("/home/ann")}));
}

TEST(PlanFolderRemoval, FilesInNameOrderThenTheFolderAndItsParentAfter)
{
    const FolderRemovalPlan plan = PlanFolderRemoval("C:\\Pics\\Trip\\", {"b.jpg", ".hidden", "A.JPG", "a.jpg"});
    EXPECT_EQ(plan.Folder, "C:\\Pics\\Trip\\");
    EXPECT_EQ(plan.Files, (std::vector<std::string>{"C:\\Pics\\Trip\\.hidden", "C:\\Pics\\Trip\\A.JPG",
                                                    "C:\\Pics\\Trip\\a.jpg", "C:\\Pics\\Trip\\b.jpg"}));
    EXPECT_EQ(plan.ShowAfter, "C:\\Pics\\");
    EXPECT_TRUE(PlanFolderRemoval("C:\\Empty\\", {}).Files.empty());
}
