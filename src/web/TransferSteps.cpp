/*
 * Works out each step of the transfer window from values the window passes in: which selected
 * names get their dashes renamed, where step 1 leads, the page name step 2 uses, what step 4 fills
 * in, which controls each step shows, and each help icon's tip. The functions hold no state and
 * read only their arguments, so the window can call them in any order and apply the results
 * itself.
 */
#include "web/TransferSteps.h"

#include <algorithm>

#include "common/Paths.h"
#include "web/GalleryPage.h"

namespace snapwell::xfer {

// Index is the entry's place in the whole list, not among the selected ones. Example: ["a-b.jpg"
// selected, "c-d.jpg" not, "e.jpg" selected] gives one rename, {0, "a-b.jpg", "a_b.jpg"}.
std::vector<DashRename> DashRenames(const std::vector<ListEntry>& entries)
{
    std::vector<DashRename> renames;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].Selected)
            continue;
        std::string to = entries[i].Name;
        std::replace(to.begin(), to.end(), '-', '_');
        // Names with no dash are left out, so an empty result means nothing to rename.
        if (to != entries[i].Name)
            renames.push_back({i, entries[i].Name, to});
    }
    return renames;
}

Step1 Step1Outcome(const std::vector<ListEntry>& entries, const std::string& ftpAddress)
{
    // Selection is checked before the FTP address, so a window with neither shows the
    // nothing-selected message.
    const bool any = std::any_of(entries.begin(), entries.end(), [](const ListEntry& e) { return e.Selected; });
    if (!any)
        return Step1::NothingSelected;
    return ftpAddress.empty() ? Step1::DescribeWithoutFtp : Step1::Describe;
}

std::optional<std::string> Step2PageName(const std::string& input)
{
    // Only a truly empty name is refused: "  " is kept and becomes "__".
    if (input.empty())
        return std::nullopt;
    std::string name = ToLowerAscii(input);
    for (char& c : name)
        if (c == ' ' || c == '\t' || c == '\r')
            c = '_';
    return name;
}

AnnounceFields Step4Fields(const AppSettings& s)
{
    AnnounceFields f;
    f.MailTo = s.UserEmail;
    f.Subject = AnnouncementSubject(s.UserName);
    f.CopyCaption = "Send a Copy to Myself at " + s.UserEmail;
    // Same rule as ViewOf uses for Step::Announce.
    f.SendButton = !s.SmtpServer.empty();
    return f;
}

StepView ViewOf(Step step, const AppSettings& s)
{
    StepView v;
    switch (step) {
    case Step::ChoosePictures:
        v.Preview = true;
        break;
    case Step::Describe:
        v.Heading = v.Describe = v.DescribeHelp = true;
        // Without an FTP address step 2 has no way forward, matching Step1::DescribeWithoutFtp.
        v.NextStep = !s.FtpAddress.empty();
        break;
    case Step::ChooseStyle:
        v.Heading = v.Style = true;
        break;
    case Step::Announce:
    case Step::Announced:
        v.Announce = v.AnnounceHelp = true;
        // Announced keeps the mail controls visible but drops the send button, so a window sends
        // once.
        v.SendButton = step == Step::Announce && !s.SmtpServer.empty();
        break;
    }
    return v;
}

Tip HelpTip(int index, const std::string& exampleAddressA, const std::string& exampleAddressB)
{
    switch (index) {
    case 0:
        return {"Transfer Special Tip 1: webpage Title",
                "This is the Title the User will See when they pull up your webpage. Make it descriptive! For you Web "
                "gurus, you can use HTML."};
    case 1:
        return {"Transfer Special Tip 2: webpage File Name",
                "Each webpage you create must have a Unique file name. SNAPWELL does not keep track of your Past file "
                "names. If you choose a file that is already on the web server (FTP), it will be overwritten. Try to "
                "keep this file short and use the underbar character for spaces. (Example: mybday_1998)"};
    case 2:
        return {"Transfer Special Tip 3: webpage Message",
                "Now you can place a Message atop your page! Remember, anybody can see this message so don't make it "
                "too personal. For you Web gurus, you can use HTML."};
    // Index 3 and any other index, negative ones included, get the fourth tip.
    default:
        return {"Transfer Special Tip 4: Send Message",
                "Want to send your message to Multiple Peoples? Just seperate the email address with a comma. "
                "Example: " +
                    exampleAddressA + "," + exampleAddressB + "."};
    }
}

}  // namespace snapwell::xfer
