#include "common/ErrorMessages.h"

namespace snapwell {

namespace {

// Every text ends the same way; users read the number back to us.
std::string Numbered(const std::string& text, int number)
{
    return text + ". Message " + std::to_string(number);
}

}  // namespace

std::string ErrorMessage(int number, ErrorPlace place)
{
    switch (place) {
    case ErrorPlace::Anywhere:
        break;
    case ErrorPlace::TryAgain:
        return Numbered("An Error Occured. Please try again", number);
    case ErrorPlace::CreatingDirectory:
        return Numbered("An Error Occured While Creating the Directory", number);
    case ErrorPlace::CopyAll:
        return Numbered("An Error Occured in the Copy All Function", number);
    case ErrorPlace::ClearDisk:
        return Numbered("An Error Occured in the Clear Disk Function", number);
    case ErrorPlace::Printing:
        return Numbered("An Error Occured While Printing", number);
    case ErrorPlace::ShowingPicture:
        return Numbered("An Error Occured While Showing the Picture", number);
    }
    return Numbered("An Error Occured", number);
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

}  // namespace snapwell
