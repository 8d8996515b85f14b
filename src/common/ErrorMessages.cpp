/*
 * Builds the failure texts shown to users. Each is a fixed phrase naming the place or the item
 * being worked on, and Numbered always appends ". Message " and the error number.
 */
#include "common/ErrorMessages.h"

#include <iterator>

namespace snapwell {

namespace {

// Every text ends the same way; users read the number back to us.
std::string Numbered(const std::string& text, int number)
{
    // For example, "An Error Occured" with 53 gives "An Error Occured. Message 53".
    return text + ". Message " + std::to_string(number);
}

}  // namespace

std::string ErrorMessage(int number, ErrorPlace place)
{
    // In the order of ErrorPlace.
    static constexpr const char* kTexts[] = {
        "An Error Occured",
        "An Error Occured. Please try again",
        "An Error Occured While Creating the Directory",
        "An Error Occured in the Copy All Function",
        "An Error Occured in the Clear Disk Function",
        "An Error Occured While Printing",
        "An Error Occured While Showing the Picture",
    };
    // Keeps the table exactly as long as ErrorPlace, so adding a place without its text stops the
    // build. The cast below can then index the table directly by the enum value.
    static_assert(std::size(kTexts) == static_cast<std::size_t>(ErrorPlace::ShowingPicture) + 1);
    return Numbered(kTexts[static_cast<std::size_t>(place)], number);
}

std::string RenameErrorMessage(const std::string& from, const std::string& to, int number)
{
    return Numbered("An Error Occured Renaming " + from + " to " + to, number);
}

std::string WebPageErrorMessage(const std::string& pagePath, int number)
{
    return Numbered("An Error Occured Creating the Web Page " + pagePath, number);
}

std::string PrintPictureErrorMessage(const std::string& picture, int number)
{
    return Numbered("An Error Occured While Printing Picture " + picture, number);
}

std::string PrintIndexFolderErrorMessage(const std::string& folder, int number)
{
    return Numbered("An Error Occured While Printing the Index of the Folder " + folder, number);
}

}  // namespace snapwell
