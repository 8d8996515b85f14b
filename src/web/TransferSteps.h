#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/AppSettings.h"

// The transfer window's steps as functions of its current values.
namespace snapwell::xfer {

inline constexpr const char* kNoFtpOnOpen =
    "To effectivly use the Transfer section, You must go to the Options\r\nMenu and Fill in a Valid FTP Site Address.";
inline constexpr const char* kNothingSelected =
    "You have not selected any files to Transfer!\r\nPlease select at least 1 file.";
inline constexpr const char* kNoFtpAtStep2 =
    "You must Fill in A Valid FTP Server to Continue.\r\nUse the Options dialog on the Main Screen.";
inline constexpr const char* kNoPageName = "You must have a valid Webpage Name.";

struct ListEntry {
    std::string Name;
    bool Selected = false;
};

// One rename of step 1: a selected name holding "-" gets "_" instead.
struct DashRename {
    std::size_t Index = 0;  // entry of the list
    std::string From;
    std::string To;
};
std::vector<DashRename> DashRenames(const std::vector<ListEntry>& entries);

enum class Step1 {
    NothingSelected,     // message, the window stays in step 1
    Describe,            // step 2 with its "Next Step >>"
    DescribeWithoutFtp,  // step 2, message, no way forward
};
Step1 Step1Outcome(const std::vector<ListEntry>& entries, const std::string& ftpAddress);

// Step 2's page name: lower case (ASCII here; the window lowers the rest
// first), then every space, tab or carriage return as "_". Nothing when the
// name is empty (the window shows kNoPageName).
std::optional<std::string> Step2PageName(const std::string& input);

// What step 4 puts into the mail part of the window.
struct AnnounceFields {
    std::string MailTo;
    std::string Subject;
    std::string CopyCaption;
    bool SendButton = false;  // only with an SMTP server to send through
};
AnnounceFields Step4Fields(const AppSettings& settings);

// Where the window stands. The steps only move forward.
enum class Step {
    ChoosePictures,  // the preview and "Next Step >>"
    Describe,        // title, name and message of the page
    ChooseStyle,     // picture size and "Send! (And Create Web Page!)"
    Announce,        // the announcement, ready to send
    Announced,       // sending started: one announcement per window
};

// Which groups of controls a step shows; the lists and "Close" always show.
struct StepView {
    bool Preview = false;       // PicPreview, its frame and label, Command4
    bool Heading = false;       // label3a, label3b
    bool Describe = false;      // title, name (with its hint) and message, with their labels
    bool DescribeHelp = false;  // help icons 0 to 2
    bool NextStep = false;      // NextStep_2: only with an FTP address to upload to
    bool Style = false;         // WPageStyle, Command1
    bool Announce = false;      // Label2, Label3, the mail boxes and labels, Text1, chkSendCopytoMe
    bool AnnounceHelp = false;  // help icon 3
    bool SendButton = false;    // Command2: only with an SMTP server to send through
};
StepView ViewOf(Step step, const AppSettings& settings);

// Each help icon's tip: title and text.
struct Tip {
    std::string Title;
    std::string Text;
};
Tip HelpTip(int index, const std::string& exampleAddressA, const std::string& exampleAddressB);

}  // namespace snapwell::xfer
