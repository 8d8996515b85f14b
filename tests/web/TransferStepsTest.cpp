/*
 * Checks the transfer steps as plain functions with no window. These cover the renames step 1
 * proposes, its outcome, the page name step 2 derives, the mail fields step 4 fills from the
 * settings, and which groups of controls each step shows with full or empty settings.
 */
#include <gtest/gtest.h>

#include <array>

#include "web/TransferSteps.h"

using namespace snapwell;
using namespace snapwell::xfer;

TEST(TransferStep1, SelectedDashesBecomeUnderscores)
{
    const std::vector<ListEntry> entries = {
        {"MVC-001F.JPG", true}, {"MVC-002F.JPG", false}, {"plain.jpg", true}, {"a-b-c.gif", true}};
    // Only selected entries that hold a dash yield a rename. Index is the entry's place in the
    // whole list, so plain.jpg is skipped and a-b-c.gif keeps index 3.
    const auto renames = DashRenames(entries);
    ASSERT_EQ(renames.size(), 2u);
    EXPECT_EQ(renames[0].Index, 0u);
    EXPECT_EQ(renames[0].From, "MVC-001F.JPG");
    EXPECT_EQ(renames[0].To, "MVC_001F.JPG");
    EXPECT_EQ(renames[1].Index, 3u);
    EXPECT_EQ(renames[1].To, "a_b_c.gif");
}

TEST(TransferStep1, Outcome)
{
    const std::vector<ListEntry> none = {{"a.jpg", false}};
    const std::vector<ListEntry> one = {{"a.jpg", false}, {"b.jpg", true}};
    // An empty list counts as nothing selected, the same as a list with no ticked entry.
    EXPECT_EQ(Step1Outcome(none, "ftp.example.org"), Step1::NothingSelected);
    EXPECT_EQ(Step1Outcome({}, "ftp.example.org"), Step1::NothingSelected);
    EXPECT_EQ(Step1Outcome(one, "ftp.example.org"), Step1::Describe);
    // A selection with no FTP host still reaches the describe step, only without FTP.
    EXPECT_EQ(Step1Outcome(one, ""), Step1::DescribeWithoutFtp);
}

TEST(TransferStep2, PageName)
{
    // Letters are lowercased, and spaces, tabs and carriage returns each become one underscore,
    // while dashes and newlines stay. Two spaces give "__", so only the empty name yields no
    // value.
    const std::pair<const char*, const char*> cases[] = {
        {"My Trip", "my_trip"},        {"Holiday-98", "holiday-98"}, {"a\tb\rc\nd", "a_b_c\nd"},
        {"  ", "__"},                  {"pics_TITLE", "pics_title"}, {"long name well over ten", "long_name_well_over_ten"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Step2PageName(in).value_or("<none>"), out) << in;
    EXPECT_FALSE(Step2PageName("").has_value());
}

TEST(TransferStep4, MailFieldsFromTheSettings)
{
    AppSettings s;
    s.UserName = "Ann Lee";
    s.UserEmail = "ann@example.org";
    s.SmtpServer = "mail.example.org";
    AnnounceFields f = Step4Fields(s);
    EXPECT_EQ(f.MailTo, "ann@example.org");
    // The subject is the user name followed by fixed words. The caption repeats the e-mail
    // address.
    EXPECT_EQ(f.Subject, "Ann Lee Have More Pics OnLine!");
    EXPECT_EQ(f.CopyCaption, "Send a Copy to Myself at ann@example.org");
    EXPECT_TRUE(f.SendButton);
    s.SmtpServer.clear();
    // Clearing only the mail server hides the send button, while the other fields keep their
    // values.
    EXPECT_FALSE(Step4Fields(s).SendButton);
}

TEST(TransferSteps, EachStepShowsItsGroups)
{
    AppSettings full;
    full.FtpAddress = "ftp.example.org";
    full.SmtpServer = "smtp.example.org:587";
    // Default settings have no FTP address and no mail server, the two values the cases below
    // depend on.
    const AppSettings none;
    // Preview, Heading, Describe, DescribeHelp, NextStep, Style, Announce, AnnounceHelp, SendButton
    struct Case {
        Step step;
        const AppSettings* settings;
        // Each row lists the groups in the order of the comment above. The array is compared
        // whole, so a mismatch prints the full row.
        std::array<bool, 9> shown;
    } cases[] = {
        {Step::ChoosePictures, &full, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {Step::Describe, &full, {0, 1, 1, 1, 1, 0, 0, 0, 0}},
        {Step::Describe, &none, {0, 1, 1, 1, 0, 0, 0, 0, 0}},  // no way on without an FTP address
        {Step::ChooseStyle, &full, {0, 1, 0, 0, 0, 1, 0, 0, 0}},
        {Step::Announce, &full, {0, 0, 0, 0, 0, 0, 1, 1, 1}},
        {Step::Announce, &none, {0, 0, 0, 0, 0, 0, 1, 1, 0}},  // no send button without a mail server
        {Step::Announced, &full, {0, 0, 0, 0, 0, 0, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        const StepView v = ViewOf(c.step, *c.settings);
        const std::array<bool, 9> shown = {v.Preview, v.Heading, v.Describe, v.DescribeHelp, v.NextStep,
                                           v.Style, v.Announce, v.AnnounceHelp, v.SendButton};
        // The step, printed as a number, tells which row failed.
        EXPECT_EQ(shown, c.shown) << static_cast<int>(c.step);
    }
}
