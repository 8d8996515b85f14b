#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/AppSettings.h"

// snapwell.ini: reading, writing and the rules of the options window.
// Pure text logic; the window and the file layer sit on top.
namespace snapwell {

// Bytes of the file as UTF-8 text: kept when they are valid UTF-8,
// otherwise read as Windows-1252 (files written on Windows).
std::string DecodeSettingsBytes(const std::string& bytes);

// Up to `count` comma- and line-delimited quoted fields, read in order.
// Fewer are returned when the text ends first.
std::vector<std::string> ReadQuotedFields(const std::string& text, std::size_t count);

// The ten settings in file order; empty when the file holds fewer than
// ten fields (tampered). Line 9 is returned as stored (protected or plain).
std::optional<AppSettings> ParseSettings(const std::string& bytes);

// The values as entered in the options window.
struct OptionsValues {
    std::string UserName;
    std::string UserEmail;
    std::string SMTPServer;
    std::string FTPAddress;
    std::string FTPUserName;
    std::string FTPPassword;
    std::string WWWSite;
    std::string lblSelected;  // pictures folder
};

// Text of the file: ten quoted lines, each ending with CR LF.
// `storedPassword` is line 9 as it goes into the file (protected form).
std::string SettingsFileText(const OptionsValues& v, const std::string& programVersion,
                             const std::string& storedPassword);

// The web-site address as stored: "/" appended unless it ends with one.
std::string WithFinalSlash(const std::string& address);

// The three groups of the options window.
enum class OptionsGroup { UserInformation, InternetSetup, PicturesLocation };

struct ValidationMessage {
    std::string text;
    OptionsGroup group;  // the group marked red with it
};

struct Validation {
    int result = 0;  // 0 all filled, 1 warning (Internet values incomplete), 2 blocking
    std::vector<ValidationMessage> messages;  // in the order they are shown
};

// Save refuses a value its file line cannot carry; Close writes nothing and
// discards the edits, so it lets such a value pass.
enum class ValidationPurpose { Save, Close };

// The checks of Save and Close, on the texts as entered.
Validation ValidateOptions(const OptionsValues& v, ValidationPurpose purpose = ValidationPurpose::Save);

// Message when a value cannot be stored because the file line has no escape.
std::string UnstorableValueMessage(const std::string& fieldLabel);

// What start-up does with the settings.
enum class LoadDecision { FirstRun, Current, Upgrade };
LoadDecision DecideLoad(bool fileExists, const std::string& versionTag);

inline constexpr char kUpgradePending[] = "9999";

// The options window may not be closed without saving.
bool MustSaveBeforeClosing(const std::string& versionTag, bool fileExists);

// The options window's opening check: a stored file without a pictures
// folder while no upgrade is pending.
bool OpeningFindsTamperedFile(const AppSettings& s, bool fileExists);

// Browse result (a program path) -> pictures folder ending in "SNAPWELL\".
std::string PicturesFolderFromBrowse(const std::string& chosenFolder);

// The fixed texts of the settings flow.
namespace settings_text {
inline constexpr char kWelcome[] =
    "Welcome to SNAPWELL. Please Personalize Your Copy of SNAPWELL by\r\n"
    "Filling in the Options. If you have questions, click the Help Icon.";
inline constexpr char kUpgrade[] =
    "You are Updating SNAPWELL. Good! Please take just a moment\r\n"
    "to view the latest options and pick a new SNAPWELL Location.";
inline constexpr char kTampered[] =
    "Your Configuration File Has Been Tampered With.\r\n"
    "Please Restart SNAPWELL and Re-Fillin Your Information.";
inline constexpr char kTamperedOneLine[] =
    "Your Configuration File Has Been Tampered With. Please Restart SNAPWELL and Re-Fillin Your Information.";
inline constexpr char kNameAndMail[] = "You Must Provide at least a Valid Name and E-Mail address.";
inline constexpr char kInternetBlank[] =
    "You have left some of the Internet Properties Blank.\r\n"
    "The Transfer section of SNAPWELL may not work correctly.";
inline constexpr char kNoLocation[] = "You must choose a location for your Digital Pictures.";
inline constexpr char kSaved[] = "Your Options Have Been Saved.";
inline constexpr char kSaveBeforeClosing[] = "Save Before Closing.";
inline constexpr char kDiskError[] =
    "A Disk Error Has Occurred.\r\n\r\n"
    "Please use the Feedback on the SNAPWELL site and inform\r\n"
    "the SNAPWELL author of this error. Error 010.";
std::string InvalidLocation(const std::string& folder);
}  // namespace settings_text

}  // namespace snapwell
