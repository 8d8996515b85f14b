#pragma once

#include <string>

// The main window's rules that need no window: hover bands, the owner
// line, the large-fonts test and its fixed texts.
namespace snapwell {

enum class HoverLine { None, Floppy, Organize, Internet };

// Mouse position in twips from the top left of the window's surface.
HoverLine HoverLineAt(double xTwips, double yTwips);

// Device pixels -> twips at the given dots per inch (1440 twips an inch).
double PixelsToTwips(double pixels, double dotsPerInch);

// More than 96 logical dots per inch (not 96 or more).
bool IsLargeFonts(int logicalDpi);

// Dots per inch the user really sees: the font DPI scaled by the device
// pixel ratio, rounded half to even.
int EffectiveDotsPerInch(double logicalDpi, double devicePixelRatio);

// "User: Ann       Version 1.964    Feb. 03, 1999"
std::string FrontPageInfoText(const std::string& userName, const std::string& version, const std::string& date);

namespace main_text {
inline constexpr char kFloppyQuestion[] = "Do You have a Picture Disk Loaded in the Floppy Drive?";
inline constexpr char kFloppyTitle[] = "Is the Diskette In?";
inline constexpr char kFloppyNo[] = "Place a Picture Disk in the Floppy Disk then RE-Click Floppy-PC.";
inline constexpr char kError009[] =
    "Oops. An Error Has Occured. Please send a Tech. Support Message to the SNAPWELL author relaying this "
    "message. You may continue but SNAPWELL may become unstable. Error 009.";
inline constexpr char kTransferQuestion[] = "Are You Connected to the Internet?";
inline constexpr char kTransferTitle[] = "Connection Established?";
inline constexpr char kTransferNo[] = "Connect to the Internet then RE-Click Internet";
inline constexpr char kSocketMissing[] =
    "SNAPWELL requires the file mswinsck.ocx to Transfer files.\r\n\r\n"
    "You may download this file at the SNAPWELL website. Go to the site and click\r\n"
    "on Download, then Update. Installation details on the website.";
inline constexpr char kError011Prefix[] = "An Error Has Occured. Please notify the author of error 011 and error ";
inline constexpr char kWelcomeLabel[] =
    "Welcome to SNAPWELL! Select a Command on the Right. Have Questions? Visit the Website for help.";
inline constexpr char kMainTip[] =
    "Welcome to SNAPWELL! SNAPWELL will make post-processing your digitial images much simplier. The software "
    "is broken down into 3 areas: Floppy-PC (for Sony Mavica users), Organize (to rename, print, slide show, "
    "etc), and Transfer (to send your pictures to the internet in 3 easy steps!). Select one of the three "
    "buttons to begin. Sony Mavica camera owners should start at the Floppy to PC area. You may use shortcuts "
    "to get to your destination (See the File menu).";
inline constexpr char kMainTipTitle[] = "Main Menu Tip!";
inline constexpr char kLargeFontsNote[] =
    "Note: You are using Large fonts. SNAPWELL is best viewed with Small fonts.";
}  // namespace main_text

}  // namespace snapwell
