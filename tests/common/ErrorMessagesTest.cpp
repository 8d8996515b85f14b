/*
 * Pins the exact texts of the error messages built from a message number and the place the error
 * happened, and of those that name a file or folder as their subject.
 */
#include <gtest/gtest.h>

#include "common/ErrorMessages.h"

using namespace snapwell;

// The texts users quote back to us, byte for byte (the spelling included).
TEST(ErrorMessage, EachPlaceHasItsText)
{
    // The place alone picks the wording between "Occured" and the message number; a five-digit
    // number such as 10061 is printed in full.
    const struct {
        ErrorPlace place;
        int number;
        const char* text;
    } cases[] = {
        {ErrorPlace::Anywhere, 76, "An Error Occured. Message 76"},
        {ErrorPlace::TryAgain, 58, "An Error Occured. Please try again. Message 58"},
        {ErrorPlace::CreatingDirectory, 75, "An Error Occured While Creating the Directory. Message 75"},
        {ErrorPlace::CopyAll, 71, "An Error Occured in the Copy All Function. Message 71"},
        {ErrorPlace::ClearDisk, 70, "An Error Occured in the Clear Disk Function. Message 70"},
        {ErrorPlace::Printing, 13, "An Error Occured While Printing. Message 13"},
        {ErrorPlace::ShowingPicture, 6, "An Error Occured While Showing the Picture. Message 6"},
        {ErrorPlace::Anywhere, 10061, "An Error Occured. Message 10061"},  // socket numbers whole
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorMessage(c.number, c.place), c.text) << c.text;
    // With no place given, the text matches the Anywhere wording.
    EXPECT_EQ(ErrorMessage(53), "An Error Occured. Message 53");
}

TEST(ErrorMessage, NamedSubjectsStandAsGiven)
{
    // Named subjects are inserted verbatim, with no quoting or trimming, between fixed words.
    EXPECT_EQ(RenameErrorMessage("MVC-002F.JPG", "MVC_002F.JPG", 58),
              "An Error Occured Renaming MVC-002F.JPG to MVC_002F.JPG. Message 58");
    EXPECT_EQ(WebPageErrorMessage("C:\\Pics\\taken.htm", 70),
              "An Error Occured Creating the Web Page C:\\Pics\\taken.htm. Message 70");
    EXPECT_EQ(PrintPictureErrorMessage("broken.jpg", 481), "An Error Occured While Printing Picture broken.jpg. Message 481");
    // An empty slot caption and non-ASCII names pass unchanged.
    EXPECT_EQ(PrintPictureErrorMessage("", 482), "An Error Occured While Printing Picture . Message 482");
    // A folder keeps its trailing backslash right before the closing period.
    EXPECT_EQ(PrintIndexFolderErrorMessage("C:\\Pics\\Locked\\", 70),
              "An Error Occured While Printing the Index of the Folder C:\\Pics\\Locked\\. Message 70");
    EXPECT_EQ(RenameErrorMessage("Fête-1.jpg", "Fête_1.jpg", 58),
              "An Error Occured Renaming Fête-1.jpg to Fête_1.jpg. Message 58");
}
