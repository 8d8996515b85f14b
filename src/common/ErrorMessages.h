#pragma once

#include <string>

// The texts of the messages that report an unexpected failure: a fixed
// text naming where it happened, then the error number in decimal (never
// its description, so a user can quote it).
namespace snapwell {

enum class ErrorPlace {
    Anywhere,           // "An Error Occured. Message N"
    TryAgain,           // "An Error Occured. Please try again. Message N"
    CreatingDirectory,  // "An Error Occured While Creating the Directory. Message N"
    CopyAll,            // "An Error Occured in the Copy All Function. Message N"
    ClearDisk,          // "An Error Occured in the Clear Disk Function. Message N"
    Printing,           // "An Error Occured While Printing. Message N"
    ShowingPicture,     // "An Error Occured While Showing the Picture. Message N"
};

std::string ErrorMessage(int number, ErrorPlace place = ErrorPlace::Anywhere);

// Failures that name what they were working on.
std::string RenameErrorMessage(const std::string& from, const std::string& to, int number);
std::string WebPageErrorMessage(const std::string& pagePath, int number);
std::string PrintPictureErrorMessage(const std::string& picture, int number);
// The index sheets of a folder that cannot be listed: the folder is named.
std::string PrintIndexFolderErrorMessage(const std::string& folder, int number);

}  // namespace snapwell
