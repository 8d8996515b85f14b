/*
 * Tests an SMTP client built from separate pieces. Recipient commands are built from the address
 * list and reply codes are read from server text. A stage table (NextMailStep) maps one reply to
 * the next sends, status, message and stage. A stateful driver (OnMailArrival) also tracks the
 * session's capabilities and the replies still owed. Message formatting cuts lines, stuffs dots
 * and quotes 8-bit text, a byte assembler frames server replies, and server addresses are parsed.
 * Each dialogue test builds its own MailState, and status and message strings are compared
 * exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/SmtpDialogue.h"

using namespace snapwell;
using Sends = std::vector<std::string>;

namespace {

// Builds the mail values every dialogue test feeds in; each call returns a fresh object, so a test
// that edits its copy leaves other cases untouched.
MailValues Values()
{
    MailValues v;
    // Given ready-made rather than built from MailTo; the transition table expects this string
    // sent verbatim once the sender is accepted. It already ends with the sender's own address
    // because SendCopyToMe is true.
    v.RecipientCommands = "RCPT TO:<bob@example.org>\r\nRCPT TO:<ann@example.org>\r\n";
    v.UserEmail = "ann@example.org";
    v.MailTo = "bob@example.org";
    v.Subject = "Ann Have More Pics OnLine!";
    v.Message = "Hello";
    v.SendCopyToMe = true;
    v.LocalHostName = "desk";
    return v;
}

// Concatenates the sends so a test compares what went on the wire however it was split into
// separate sends; an empty list gives an empty string.
std::string Joined(const Sends& sends)
{
    std::string all;
    for (const auto& s : sends)
        all += s;
    return all;
}

// The expected failure text, compared exactly, so its wording and spelling must match the
// dialogue's output character for character.
const char* kFailText =
    "An Error Occured. Make sure the e-mail address you specified was correct. Also make sure you have the correct "
    "setting for the SMTP port. Close and try again.";

}  // namespace

TEST(SmtpRecipients, CommasSeparateEveryAddress)
{
    // Each comma-separated field becomes one RCPT line, with spaces and surrounding angle brackets
    // removed. A field left empty between commas yields an empty path, but the empty field after a
    // final comma is not sent, and the copy address goes last when asked for. For example "," has
    // two empty fields, and only the trailing one is dropped, giving one "RCPT TO:<>"; "" with no
    // copy gives no command at all.
    struct Case {
        const char* mailTo;
        bool copy;
        const char* commands;
    } cases[] = {
        {"bob@x.org,cy@x.org", true, "RCPT TO:<bob@x.org>\r\nRCPT TO:<cy@x.org>\r\nRCPT TO:<me@x.org>\r\n"},
        {"bob@x.org,", false, "RCPT TO:<bob@x.org>\r\n"},
        {"bob@x.org,,cy@x.org", false, "RCPT TO:<bob@x.org>\r\nRCPT TO:<>\r\nRCPT TO:<cy@x.org>\r\n"},
        {"bob@x.org, cy@x.org ", false, "RCPT TO:<bob@x.org>\r\nRCPT TO:<cy@x.org>\r\n"},
        {"<bob@x.org>", false, "RCPT TO:<bob@x.org>\r\n"},
        {"", true, "RCPT TO:<me@x.org>\r\n"},
        {"", false, ""},
        {",", false, "RCPT TO:<>\r\n"},
    };
    // The input address is streamed into the failure output so a failing case names itself.
    for (const auto& c : cases)
        EXPECT_EQ(RecipientCommands(c.mailTo, c.copy, "me@x.org"), c.commands) << c.mailTo;
}

TEST(SmtpReplyCode, ReadFromTheTextBeforeTheFirstSpace)
{
    // The code is the leading digits of the text before the first space. A hyphen ends the digits
    // early, so a continuation line still reads 250. A reply with no space, or with a leading
    // space, reads 0, which the dialogue tests treat as no reply.
    const std::pair<const char*, int> cases[] = {
        {"220 mail.example.org ESMTP\r\n", 220},
        {"250-mail.example.org Hello\r\n250 OK\r\n", 250},  // hyphen stops the digits
        {"250\r\n", 0},                                      // no space at all
        {"OK then\r\n", 0},
        {" 250 OK\r\n", 0},
        {"354 go ahead\r\n", 354},
        {"", 0},
    };
    for (const auto& [reply, code] : cases)
        EXPECT_EQ(ReplyCode(reply), code) << reply;
}

TEST(SmtpReplyCode, ArrivalsAreCutIntoReplies)
{
    using Replies = std::vector<std::string>;
    // Replies are cut after each line that is not a hyphenated continuation, so a multi-line reply
    // stays whole and a line with no code, like "hello", forms a piece of its own.
    EXPECT_EQ(SplitReplies("250 OK\r\n550 no such user\r\n"), (Replies{"250 OK\r\n", "550 no such user\r\n"}));
    EXPECT_EQ(SplitReplies("250-mail.example.org\r\n250-SIZE\r\n250 HELP\r\n"),
              (Replies{"250-mail.example.org\r\n250-SIZE\r\n250 HELP\r\n"}));
    EXPECT_EQ(SplitReplies("hello\r\n250 OK\r\n"), (Replies{"hello\r\n", "250 OK\r\n"}));
    EXPECT_TRUE(SplitReplies("").empty());
}

TEST(SmtpDialogue, TransitionTable)
{
    // Drives NextMailStep with one reply at a given stage and no session argument. Stages run from
    // 0 (idle) to 6, and 999 marks an error. A 5xx at any stage sends QUIT and goes to 999, while
    // a 4xx or an unreadable reply changes nothing. A 220 restarts with RSET and HELO in one send,
    // and a 221 returns to 0 with the socket closed, counting as success only from stage 6.
    struct Case {
        const char* what;
        MailStage stage;
        const char* reply;
        Sends sends;
        const char* status;  // nullptr: unchanged
        MailStage next;
        // Expected RestorePointer: set on every case that ends or breaks off the dialogue, whether
        // by refusal or by goodbye.
        bool pointer;
        // Expected CloseSocket: set only by a 221; a refusal sends QUIT and leaves the socket open
        // for the server's goodbye.
        bool close;
    } cases[] = {
        {"greeting", 0, "220 ready\r\n", {"RSET\r\nHELO desk\r\n"}, "Mail Server is ready...", 1, false, false},
        {"greeting at any stage", 4, "220 ready\r\n", {"RSET\r\nHELO desk\r\n"}, "Mail Server is ready...", 1, false, false},
        {"hello answered", 1, "250 OK\r\n", {"MAIL FROM:<ann@example.org>\r\n"}, "Sending FROM tag...", 2, false, false},
        {"sender accepted", 2, "250 OK\r\n", {"RCPT TO:<bob@example.org>\r\nRCPT TO:<ann@example.org>\r\n"},
         "Sending RCPT tag...", 3, false, false},
        {"recipients accepted", 3, "250 OK\r\n", {"DATA\r\n"}, "Sending DATA tag...", 4, false, false},
        {"late pipelined reply ignored", 4, "250 OK\r\n", {}, nullptr, 4, false, false},
        {"message accepted", 5, "250 queued\r\n", {"QUIT\r\n"}, "Disconnecting from mail server...", 6, false, false},
        {"refusal at any stage", 3, "550 no such user\r\n", {"QUIT\r\n"}, "Error sending mail...", 999, true, false},
        {"4xx waits", 2, "451 try later\r\n", {}, nullptr, 2, false, false},
        {"no space waits", 1, "250\r\n", {}, nullptr, 1, false, false},
        {"unknown text waits", 1, "hello there\r\n", {}, nullptr, 1, false, false},
        {"250 at idle does nothing", 0, "250 OK\r\n", {}, nullptr, 0, false, false},
        {"after an error", 999, "221 bye\r\n", {}, "Disconnected from mail server after error...", 0, true, true},
        {"after success", 6, "221 bye\r\n", {}, "Mail sent successfully...click CLOSE to exit", 0, true, true},
        // A goodbye before the message was accepted is no success.
        {"221 at idle", 0, "221 bye\r\n", {}, "Disconnected from mail server after error...", 0, true, true},
        {"221 after HELO", 1, "221 bye\r\n", {}, "Disconnected from mail server after error...", 0, true, true},
        {"221 after DATA", 4, "221 bye\r\n", {}, "Disconnected from mail server after error...", 0, true, true},
        {"221 before the final 250", 5, "221 bye\r\n", {}, "Disconnected from mail server after error...", 0, true,
         true},
    };
    for (const Case& c : cases) {
        // Values() is rebuilt for each case, so no case can leak changes into the next.
        const MailStep step = NextMailStep(c.stage, c.reply, Values());
        EXPECT_EQ(step.Sends, c.sends) << c.what;
        // A null expected status means the step must carry no status at all, which is not the same
        // as an empty one.
        if (c.status) {
            EXPECT_EQ(step.Status.value_or("<none>"), c.status) << c.what;
        } else {
            EXPECT_FALSE(step.Status.has_value()) << c.what;
        }
        EXPECT_EQ(step.Stage, c.next) << c.what;
        EXPECT_EQ(step.RestorePointer, c.pointer) << c.what;
        EXPECT_EQ(step.CloseSocket, c.close) << c.what;
    }
}

// Walks one dialogue: each arrival with the sends and the status it gives.
struct Exchange {
    // The full text handed to OnMailArrival in one call; it may hold several replies.
    const char* arrival;
    const char* sent;    // all sends joined; "" for none
    const char* status;  // nullptr: unchanged; "*": not looked at
};

// Feeds every arrival through OnMailArrival against one MailState, so the stage and the owed-reply
// count carry from step to step; the final stage is checked only after the last arrival.
void Walk(const char* what, const std::vector<Exchange>& exchanges, MailStage finalStage,
          const MailSession& session = {})
{
    MailState state;
    // The capabilities are set before the first arrival because they decide whether HELO follows
    // the reply to RSET and whether the recipients go out in one send.
    state.Session = session;
    for (const Exchange& e : exchanges) {
        const MailStep step = OnMailArrival(state, e.arrival, Values());
        EXPECT_EQ(Joined(step.Sends), e.sent) << what << ": " << e.arrival;
        if (!e.status) {
            EXPECT_FALSE(step.Status.has_value()) << what << ": " << e.arrival;
        } else if (std::string(e.status) != "*") {
            EXPECT_EQ(step.Status.value_or("<none>"), e.status) << what << ": " << e.arrival;
        }
    }
    EXPECT_EQ(state.Stage, finalStage) << what;
}

// Field order is Ehlo, Pipelining, then a flag the 8-bit test sets for a server offering 8BITMIME;
// all false means only HELO was answered.
const MailSession kHelo{};                  // no EHLO answered
const MailSession kEhlo{true, false, false};  // EHLO answered, no PIPELINING
const MailSession kPipelining{true, true, false};

// A server that did not offer PIPELINING gets each command after the reply
// to the one before; once EHLO was answered, no HELO follows.
TEST(SmtpDialogue, OneCommandAtATimeUnlessTheServerPipelines)
{
    const char* from = "MAIL FROM:<ann@example.org>\r\n";
    const char* bob = "RCPT TO:<bob@example.org>\r\n";
    const char* ann = "RCPT TO:<ann@example.org>\r\n";
    const char* rcpt = "RCPT TO:<bob@example.org>\r\nRCPT TO:<ann@example.org>\r\n";
    const std::string data = "Subject: Ann Have More Pics OnLine!\r\n\r\nHello\r\n.\r\n";

    // Unlike the transition table, RSET goes out alone and HELO waits for its 250. Each RCPT
    // follows the reply to the one before, and after the 221 the dialogue is back at kIdle.
    Walk("a HELO session",
         {{"220 ready\r\n", "RSET\r\n", "Mail Server is ready..."},
          {"250 reset\r\n", "HELO desk\r\n", nullptr},
          {"250 hello desk\r\n", from, "Sending FROM tag..."},
          {"250 sender ok\r\n", bob, "Sending RCPT tag..."},
          {"250 bob ok\r\n", ann, nullptr},
          {"250 ann ok\r\n", "DATA\r\n", "Sending DATA tag..."},
          {"354 go ahead\r\n", data.c_str(), "Sending mail message data..."},
          {"250 queued\r\n", "QUIT\r\n", "Disconnecting from mail server..."},
          {"221 bye\r\n", "", "Mail sent successfully...click CLOSE to exit"}},
         mail::kIdle, kHelo);

    Walk("an EHLO session: RSET alone, never HELO",
         {{"220 ready\r\n", "RSET\r\n", "Mail Server is ready..."},
          {"250 reset\r\n", from, "Sending FROM tag..."},
          {"250 sender ok\r\n", bob, "Sending RCPT tag..."},
          {"250 bob ok\r\n", ann, nullptr},
          {"250 ann ok\r\n", "DATA\r\n", "Sending DATA tag..."},
          {"354 go ahead\r\n", data.c_str(), "Sending mail message data..."},
          {"250 queued\r\n", "QUIT\r\n", "Disconnecting from mail server..."},
          {"221 bye\r\n", "", "Mail sent successfully...click CLOSE to exit"}},
         mail::kIdle, kEhlo);

    // Both RCPT lines go out in one send; the first 250 only counts down what is owed, DATA
    // follows the second, and the walk stops at kDataSent.
    Walk("a pipelining server gets the recipients in one send",
         {{"220 ready\r\n", "RSET\r\n", "Mail Server is ready..."},
          {"250 reset\r\n", from, "Sending FROM tag..."},
          {"250 sender ok\r\n", rcpt, "Sending RCPT tag..."},
          {"250 bob ok\r\n", "", nullptr},
          {"250 ann ok\r\n", "DATA\r\n", "Sending DATA tag..."}},
         mail::kDataSent, kPipelining);
}

TEST(SmtpDialogue, RepliesOwedForSeveralCommandsAreAwaited)
{
    const char* from = "MAIL FROM:<ann@example.org>\r\n";
    const char* rcpt = "RCPT TO:<bob@example.org>\r\nRCPT TO:<ann@example.org>\r\n";

    // Two replies in one arrival settle both owed recipients, so DATA goes out on that single
    // call.
    Walk("batched replies",
         {{"220 ready\r\n", "RSET\r\n", "Mail Server is ready..."},
          {"250 reset\r\n", from, "Sending FROM tag..."},
          {"250 sender ok\r\n", rcpt, "Sending RCPT tag..."},
          {"250 bob ok\r\n250 ann ok\r\n", "DATA\r\n", "Sending DATA tag..."}},
         mail::kDataSent, kPipelining);

    // The first recipient's acceptance releases the second RCPT; its 550 then sends QUIT and
    // reports the error, and the 221 after it ends the dialogue as a failure.
    Walk("a refused recipient after an accepted one, each on its own",
         {{"220 ready\r\n", "RSET\r\n", "*"},
          {"250 reset\r\n", "HELO desk\r\n", "*"},
          {"250 hello\r\n", from, "*"},
          {"250 sender ok\r\n", "RCPT TO:<bob@example.org>\r\n", "*"},
          {"250 bob ok\r\n", "RCPT TO:<ann@example.org>\r\n", nullptr},
          {"550 no such user\r\n", "QUIT\r\n", "Error sending mail..."},
          {"221 bye\r\n", "", "Disconnected from mail server after error..."}},
         mail::kIdle, kHelo);

    // The 553 triggers QUIT at once, although an acceptance follows in the same arrival; that
    // acceptance does not undo the error.
    Walk("a refusal batched between acceptances",
         {{"220 ready\r\n", "RSET\r\n", "*"},
          {"250 reset\r\n", from, "*"},
          {"250 sender ok\r\n", rcpt, "*"},
          {"553 bad address\r\n250 ann ok\r\n", "QUIT\r\n", "Error sending mail..."},
          {"503 need RCPT\r\n", "", nullptr},  // QUIT is out already: not sent twice
          {"221 bye\r\n", "", "Disconnected from mail server after error..."}},
         mail::kIdle, kPipelining);

    // Runs the same put-off check in a one-at-a-time and a pipelining session; in both the
    // sender's 250 leaves the dialogue at kRecipientsSent.
    for (const MailSession& session : {kHelo, kPipelining}) {
        SCOPED_TRACE(session.Pipelining ? "pipelining" : "one at a time");
        MailState state;
        state.Session = session;
        OnMailArrival(state, "220 ready\r\n", Values());
        OnMailArrival(state, "250 reset\r\n", Values());
        // An EHLO session sends no HELO, so no reply to it is fed.
        if (!session.Ehlo)
            OnMailArrival(state, "250 hello\r\n", Values());
        OnMailArrival(state, "250 sender ok\r\n", Values());
        ASSERT_EQ(state.Stage, mail::kRecipientsSent);
        // A recipient put off (4xx) leaves the dialogue waiting: nothing more goes out.
        EXPECT_TRUE(OnMailArrival(state, "450 greylisted\r\n", Values()).Sends.empty());
        EXPECT_TRUE(OnMailArrival(state, "250 ann ok\r\n", Values()).Sends.empty());
        EXPECT_EQ(state.Stage, mail::kRecipientsSent);
    }

    // The two-line greeting counts as one reply, so only one RSET goes out; the bare "250" reads
    // as code 0 and leaves the HELO reply owed.
    Walk("a multi-line greeting and unknown text",
         {{"220-mail.example.org\r\n220 ready\r\n", "RSET\r\n", "Mail Server is ready..."},
          {"250 reset\r\n", "HELO desk\r\n", nullptr},
          {"250\r\n", "", nullptr}},  // no space: code 0, so the owed 250 never came
         mail::kHelloSent, kHelo);
}

// The program's message stays; the server's line that refused the mail
// stands beneath it.
TEST(SmtpDialogue, TheErrorMessageCarriesTheServersRefusal)
{
    // Each case walks past the greeting and RSET of an EHLO session. The expected message is the
    // fixed failure text, a blank line, and the first refusing line without its CR LF. A control
    // byte inside that line is dropped, later refusals do not replace it, and a 221 that comes
    // before the mail was taken stands as the refusal itself.
    struct Case {
        const char* what;
        std::vector<std::string> arrivals;  // after the greeting and RSET
        const char* beneath;
    } cases[] = {
        {"sender refused", {"530 5.7.0 Must issue a STARTTLS command first\r\n", "221 bye\r\n"},
         "530 5.7.0 Must issue a STARTTLS command first"},
        {"a refusal and then more", {"250 ok\r\n", "550 5.1.1 <bob@example.org>: no\x07 such user\r\n",
                                     "503 5.5.1 no\r\n221 2.0.0 bye\r\n"},
         "550 5.1.1 <bob@example.org>: no such user"},
        {"a goodbye before the mail was taken", {"221 2.0.0 closing\r\n"}, "221 2.0.0 closing"},
    };
    for (const Case& c : cases) {
        MailState state;
        state.Session = kEhlo;
        OnMailArrival(state, "220 ready\r\n", Values());
        OnMailArrival(state, "250 reset\r\n", Values());
        // Only the last step is kept, since the message arrives with the step that ends the
        // dialogue.
        MailStep last;
        for (const std::string& a : c.arrivals)
            last = OnMailArrival(state, a, Values());
        EXPECT_EQ(last.Message.value_or(""), std::string(kFailText) + "\r\n\r\n" + c.beneath) << c.what;
        EXPECT_EQ(state.Stage, mail::kIdle) << c.what;
    }
}

// In an EHLO session that offers 8BITMIME an 8-bit text is declared;
// anywhere else it goes quoted-printable, and its header says so.
TEST(SmtpDialogue, AnEightBitTextIsDeclaredOrQuoted)
{
    MailValues v = Values();
    // The literal is split so the hex escape ends before the letter that follows it.
    v.Message = "Gr\xC3\xBC\xC3\x9F" "e = hi";
    // The headers claim 8bit so the test can check that the encoding header is rewritten when the
    // text has to be quoted.
    v.Headers = "MIME-Version: 1.0\r\nContent-Transfer-Encoding: 8bit\r\n";
    // Each case checks the MAIL FROM sent after HELO's 250 and the data sent after 354.
    // BODY=8BITMIME is added only when EHLO was answered, 8BITMIME is offered and the text holds
    // 8-bit bytes. Otherwise 8-bit text is quoted-printable, with "=" sent as "=3D", while 7-bit
    // text keeps the given headers and gets no BODY parameter.
    struct Case {
        const char* what;
        MailSession session;
        std::string message;
        const char* from;
        const char* encoding;
        const char* body;
    } cases[] = {
        {"EHLO with 8BITMIME", {true, false, true}, v.Message, "MAIL FROM:<ann@example.org> BODY=8BITMIME\r\n",
         "8bit", "Gr\xC3\xBC\xC3\x9F" "e = hi\r\n"},
        {"EHLO without 8BITMIME", kEhlo, v.Message, "MAIL FROM:<ann@example.org>\r\n", "quoted-printable",
         "Gr=C3=BC=C3=9Fe =3D hi\r\n"},
        {"a HELO session", {false, false, true}, v.Message, "MAIL FROM:<ann@example.org>\r\n", "quoted-printable",
         "Gr=C3=BC=C3=9Fe =3D hi\r\n"},
        {"plain text is never declared", {true, false, true}, "Hello = hi", "MAIL FROM:<ann@example.org>\r\n", "8bit",
         "Hello = hi\r\n"},
    };
    for (const Case& c : cases) {
        v.Message = c.message;
        // Here NextMailStep takes the session as a fourth argument; v.Message is replaced per case
        // before both calls.
        EXPECT_EQ(Joined(NextMailStep(mail::kHelloSent, "250 OK\r\n", v, c.session).Sends), c.from) << c.what;
        EXPECT_EQ(Joined(NextMailStep(mail::kDataSent, "354 go\r\n", v, c.session).Sends),
                  std::string("MIME-Version: 1.0\r\nContent-Transfer-Encoding: ") + c.encoding +
                      "\r\nSubject: Ann Have More Pics OnLine!\r\n\r\n" + c.body + ".\r\n")
            << c.what;
    }
}

TEST(SmtpDialogue, FinalMessages)
{
    // The success message repeats MailTo as typed and adds the copy line only when SendCopyToMe is
    // set. From stage 999 the message is the bare failure text with no server line beneath it, and
    // a mid-dialogue step carries no message.
    MailValues v = Values();
    v.MailTo = "bob@example.org,cy@example.org";
    EXPECT_EQ(NextMailStep(6, "221 bye\r\n", v).Message.value_or(""),
              "Your E-Mail Message was sent to: bob@example.org,cy@example.org\r\n\r\nA Copy was Also sent to you at: "
              "ann@example.org");
    v.SendCopyToMe = false;
    EXPECT_EQ(NextMailStep(6, "221 bye\r\n", v).Message.value_or(""),
              "Your E-Mail Message was sent to: bob@example.org,cy@example.org");
    EXPECT_EQ(NextMailStep(999, "221 bye\r\n", v).Message.value_or(""), kFailText);
    EXPECT_FALSE(NextMailStep(5, "250 OK\r\n", v).Message.has_value());
}

TEST(SmtpDialogue, DataAfter354)
{
    MailValues v = Values();
    v.Message = "Hi all\r\nSee you";
    // The 354 moves stage 4 to 5; the subject line and a blank line go first, the lone dot line
    // last.
    const MailStep step = NextMailStep(4, "354 End data with <CR><LF>.<CR><LF>\r\n", v);
    EXPECT_EQ(step.Stage, 5);
    EXPECT_EQ(step.Status.value_or(""), "Sending mail message data...");
    EXPECT_EQ(Joined(step.Sends), "Subject: Ann Have More Pics OnLine!\r\n\r\nHi all\r\nSee you\r\n.\r\n");

    // The header lines go first, before the subject.
    v.Headers = "Date: x\r\nFrom: ann@example.org\r\n";
    // The header lines are sent exactly as given, ahead of the subject.
    EXPECT_EQ(Joined(NextMailStep(4, "354 go\r\n", v).Sends),
              "Date: x\r\nFrom: ann@example.org\r\nSubject: Ann Have More Pics OnLine!\r\n\r\nHi all\r\nSee you\r\n.\r\n");
}

TEST(SmtpDialogue, AGoodbyeBeforeTheMessageWasAcceptedIsAFailure)
{
    // The server says goodbye while replies are still owed: not swallowed.
    Walk("221 after RSET",
         {{"220 ready\r\n", "RSET\r\n", "*"}, {"221 closing\r\n", "", "Disconnected from mail server after error..."}},
         mail::kIdle);
    // Uses the default session; these arrivals answer RSET and HELO, the sender, both recipients
    // and DATA, so only the reply to the end mark is still owed when the 221 comes.
    MailState state;
    OnMailArrival(state, "220 ready\r\n", Values());
    OnMailArrival(state, "250 reset\r\n250 hello\r\n", Values());
    OnMailArrival(state, "250 ok\r\n", Values());
    OnMailArrival(state, "250 ok\r\n250 ok\r\n", Values());
    OnMailArrival(state, "354 go\r\n", Values());
    const MailStep early = OnMailArrival(state, "221 bye\r\n", Values());  // no 250 to the "."
    EXPECT_EQ(early.Message.value_or(""), std::string(kFailText) + "\r\n\r\n221 bye");
    // RestorePointer is set on this failure just as on a normal ending.
    EXPECT_TRUE(early.RestorePointer);
}

TEST(SmtpMessage, LinesOfAtMost80Characters)
{
    const std::string s80(80, 'a');
    const std::string word81(81, 'b');
    const std::string a39(39, 'a');
    const std::string c40(40, 'c');
    // MessageSends puts the subject line first, each wire line in its own send, and the end mark
    // last. A line over 80 characters is cut after the last space within its first 80, the space
    // staying on the first piece; with no usable space the cut falls at exactly 80. Characters are
    // counted, not bytes: 79 letters and two two-byte sequences make 81 characters, so the cut
    // falls after the first sequence. With 39 letters and a space, the first piece is those 40
    // characters and the 41 remaining letters follow.
    struct Case {
        const char* what;
        std::string message;
        Sends lines;  // the sends between the subject and the end mark
    } cases[] = {
        {"exactly 80", s80, {s80 + "\r\n"}},
        {"81 with one space at 40", a39 + " " + c40 + "c", {a39 + " \r\n", c40 + "c\r\n"}},
        {"a long word is cut after 80", word81 + " x", {std::string(80, 'b') + "\r\n", "b x\r\n"}},
        {"a space only first is no cut point", " " + std::string(85, 'd'),
         {" " + std::string(79, 'd') + "\r\n", std::string(6, 'd') + "\r\n"}},
        {"the last space of the first 80 wins", std::string(10, 'e') + " " + std::string(60, 'f') + " " +
                                                    std::string(20, 'g'),
         {std::string(10, 'e') + " " + std::string(60, 'f') + " \r\n", std::string(20, 'g') + "\r\n"}},
        {"empty", "", {"\r\n"}},
        {"a character is never split", std::string(79, 'h') + "\xC3\xA9\xC3\xA9",
         {std::string(79, 'h') + "\xC3\xA9\r\n", "\xC3\xA9\r\n"}},
    };
    for (const Case& c : cases) {
        const Sends sends = MessageSends("S", c.message);
        // ASSERT stops the test before the slice below, which needs both the subject and the end
        // mark present.
        ASSERT_GE(sends.size(), 3u) << c.what;
        EXPECT_EQ(sends.front(), "Subject: S\r\n\r\n") << c.what;
        EXPECT_EQ(sends.back(), ".\r\n") << c.what;
        EXPECT_EQ(Sends(sends.begin() + 1, sends.end() - 1), c.lines) << c.what;
    }
}

TEST(SmtpMessage, LinesBeginningWithADotGetOneMore)
{
    // A line starting with a dot gets a second dot, whether it starts the text, follows a line
    // break or follows an 80-character cut, so the server never reads it as the end mark; dots
    // anywhere else stay single.
    struct Case {
        const char* what;
        std::string message;
        std::string data;  // everything after the subject, end mark included
    } cases[] = {
        {"a lone dot line", "Hi\r\n.\r\nrest", "Hi\r\n..\r\nrest\r\n.\r\n"},
        {"first line", ".hidden", "..hidden\r\n.\r\n"},
        {"a dot inside a line stays", "a.b\r\nc .d", "a.b\r\nc .d\r\n.\r\n"},
        {"a dot after a cut", std::string(79, 'x') + " .y", std::string(79, 'x') + " \r\n..y\r\n.\r\n"},
        {"a dot after a break that straddles a cut", std::string(79, 'x') + "\r\n.\r\nz",
         std::string(79, 'x') + "\r\n..\r\nz\r\n.\r\n"},
    };
    for (const Case& c : cases) {
        const Sends sends = MessageSends("S", c.message);
        // Only the subject send is skipped, so the expected text includes the end mark.
        EXPECT_EQ(Joined(Sends(sends.begin() + 1, sends.end())), c.data) << c.what;
    }
}

// Every line on the wire ends in exactly one CR LF, whatever line breaks
// the message holds and wherever the 80-character cut falls.
TEST(SmtpMessage, EachLineIsCutOnItsOwn)
{
    const std::string x78(78, 'x');
    const std::string y85(85, 'y');
    // CR LF, a lone LF and a lone CR each become one CR LF, and the 80-character cut is measured
    // on each line separately. 78 letters plus "ab" make exactly 80 before the break, so no cut is
    // added. A trailing break leaves an empty last line. The bare LF before a lone dot still
    // counts as a break, so that dot is stuffed and the MAIL FROM after it stays message text.
    struct Case {
        const char* what;
        std::string message;
        std::string data;  // everything after the subject, end mark included
    } cases[] = {
        {"a CR LF across the 80th character", x78 + "ab\r\ncd", x78 + "ab\r\ncd\r\n.\r\n"},
        {"a CR LF just after 79", std::string(79, 'x') + "\r\n" + "w", std::string(79, 'x') + "\r\nw\r\n.\r\n"},
        {"a long line after a short one", "hi\r\n" + y85, "hi\r\n" + std::string(80, 'y') + "\r\nyyyyy\r\n.\r\n"},
        {"a lone LF is a line break", "a\nb", "a\r\nb\r\n.\r\n"},
        {"a lone CR is a line break", "a\rb", "a\r\nb\r\n.\r\n"},
        {"empty lines stay", "a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n\r\n.\r\n"},
        {"the smuggling form", "x\n.\r\nMAIL FROM: <e@x>", "x\r\n..\r\nMAIL FROM: <e@x>\r\n.\r\n"},
    };
    for (const Case& c : cases) {
        const Sends sends = MessageSends("S", c.message);
        const std::string data = Joined(Sends(sends.begin() + 1, sends.end()));
        EXPECT_EQ(data, c.data) << c.what;
        // Every CR must be followed by LF and every LF preceded by CR.
        for (std::size_t i = 0; i < data.size(); ++i) {
            if (data[i] == '\r') {
                EXPECT_TRUE(i + 1 < data.size() && data[i + 1] == '\n') << c.what << ": bare CR at " << i;
            } else if (data[i] == '\n') {
                EXPECT_TRUE(i > 0 && data[i - 1] == '\r') << c.what << ": bare LF at " << i;
            }
        }
        // From the first body send on, each send's only CR LF is its last two bytes, so each send
        // is exactly one line.
        for (std::size_t i = 1; i < sends.size(); ++i)
            EXPECT_EQ(sends[i].find("\r\n"), sends[i].size() - 2) << c.what << ": a send is one line";
    }
}

TEST(SmtpMessage, SubjectLineBreaksBecomeSpacesAndTextIsEncoded)
{
    // CR, LF and CR LF in the subject each become one space, so the subject cannot start another
    // header line; a subject with 8-bit bytes is sent as a base64 UTF-8 encoded-word.
    struct Case {
        const char* subject;
        const char* line;
    } cases[] = {
        {"Hello\r\nBcc: victim@example.com", "Subject: Hello Bcc: victim@example.com\r\n\r\n"},
        {"a\nb\rc", "Subject: a b c\r\n\r\n"},
        {"Gr\xC3\xBC\xC3\x9F""e", "Subject: =?UTF-8?B?R3LDvMOfZQ==?=\r\n\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageSends(c.subject, "m").front(), c.line) << c.subject;
}

TEST(SmtpMessage, QuotedPrintableLines)
{
    // QuotedPrintableLines quotes one line: "=" and 8-bit bytes become "=" and two upper-case hex
    // digits, and a space or tab is encoded only at the end of the line. Soft breaks keep each
    // line within 76 characters: 80 letters give 75 plus "=" and then 5. After 74 letters the next
    // encoded byte would not fit, so the soft break comes first and no triplet is split.
    struct Case {
        const char* what;
        std::string line;
        Sends wire;
    } cases[] = {
        {"plain text stays", "Hello, all", {"Hello, all"}},
        {"empty", "", {""}},
        {"equals sign and 8-bit bytes", "a=b\xC3\xA9", {"a=3Db=C3=A9"}},
        {"a space or tab at the end", "cut here \t", {"cut here =09"}},
        {"a space inside stays", "a b", {"a b"}},
        {"a long line gets soft breaks", std::string(80, 'a'), {std::string(75, 'a') + "=", "aaaaa"}},
        {"an encoded byte is never split", std::string(74, 'a') + "\xC3\xA9",
         {std::string(74, 'a') + "=", "=C3=A9"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuotedPrintableLines(c.line), c.wire) << c.what;

    // On the wire the 80-character cut stays (hard breaks), each piece is
    // quoted on its own, dot-stuffing still applies, no line passes 76.
    const std::string e = "\xC3\xA9";
    std::string word;
    for (int i = 0; i < 40; ++i)
        word += e;
    // Passing true makes the body come out quoted-printable, as the expected lines show. Each word
    // is 40 characters, or 80 bytes, so the second line, 85 characters long, is cut after the
    // first word and its space.
    const Sends sends = MessageSends("S", ".x" + e + "\r\n" + word + " " + word + " end", true);
    // The dot is stuffed before the line is quoted.
    EXPECT_EQ(sends[1], "..x=C3=A9\r\n");
    std::string decodedCut;  // the wire lines up to the first hard break after the first
    // Gathers the sends from the second body line on while each ends in a soft break, so the loop
    // stops after the last piece of the first cut.
    for (std::size_t i = 2; i < sends.size() - 1; ++i) {
        // 76 characters plus CR LF.
        EXPECT_LE(sends[i].size(), 78u) << sends[i];
        decodedCut += sends[i];
        // The character just before CR LF; anything other than "=" marks a hard break.
        if (sends[i].size() < 3 || sends[i][sends[i].size() - 3] != '=')
            break;
    }
    std::string expected;
    // Quoting the piece on its own must give the same lines, so its trailing space is quoted at
    // the end of that piece and not carried into the next.
    for (const std::string& w : QuotedPrintableLines(word + " "))
        expected += w + "\r\n";
    EXPECT_EQ(decodedCut, expected) << "the first cut piece: 40 characters and its space";
}

TEST(SmtpReplyAssembler, HoldsUntilAReplyIsComplete)
{
    // Add returns nothing until the held bytes end with a complete final reply line, then returns
    // everything held and clears it; a piece may end anywhere, even between CR and LF.
    ReplyAssembler a;
    EXPECT_FALSE(a.Add("25"));
    EXPECT_FALSE(a.Add("0 OK"));
    EXPECT_FALSE(a.Add("\r"));
    EXPECT_EQ(a.Add("\n").value_or(""), "250 OK\r\n");
    EXPECT_TRUE(a.Held().empty());

    // Continuation lines are held until the line whose code is followed by a space.
    EXPECT_FALSE(a.Add("250-first\r\n"));
    EXPECT_FALSE(a.Add("250-second\r\n"));
    EXPECT_EQ(a.Add("250 last\r\n").value_or(""), "250-first\r\n250-second\r\n250 last\r\n");

    // Several replies in one arrival stay one arrival.
    EXPECT_EQ(a.Add("250 OK\r\n550 no\r\n").value_or(""), "250 OK\r\n550 no\r\n");
    // Text that is no reply at all is still passed on once its line ends.
    EXPECT_EQ(a.Add("hello\r\n").value_or(""), "hello\r\n");
}

// A server that never ends its line cannot make the program keep it.
TEST(SmtpReplyAssembler, AReplyPastItsLimitIsDropped)
{
    // Chunks of 4096 bytes are added until the total passes kLongest; the assembler then drops
    // what it holds and stays too long, ignoring even complete replies, until Reset.
    ReplyAssembler a;
    const std::string chunk(4096, 'x');
    std::size_t added = 0;
    while (added <= ReplyAssembler::kLongest) {
        EXPECT_FALSE(a.Add(chunk));
        added += chunk.size();
    }
    EXPECT_TRUE(a.TooLong());
    EXPECT_TRUE(a.Held().empty());
    EXPECT_FALSE(a.Add("\r\n250 OK\r\n")) << "nothing after it is read as a reply";

    // Reset clears the too-long state, so the same assembler can start over.
    a.Reset();
    EXPECT_FALSE(a.TooLong());
    // A long EHLO answer within the limit is one reply.
    std::string ehlo;
    // 201 lines; the whole answer must stay within kLongest to come back as one reply.
    for (int i = 0; i < 200; ++i)
        ehlo += "250-EXTENSION" + std::to_string(i) + "\r\n";
    ehlo += "250 HELP\r\n";
    EXPECT_EQ(a.Add(ehlo).value_or(""), ehlo);
}

TEST(ServerAddress, OptionalPort)
{
    // A port that is missing, non-numeric, zero or above 65535 falls back to the default passed to
    // ParseServerAddress, 25 here. A bracketed address gives the host inside the brackets and the
    // port after them, while an unbracketed text with several colons, like "::1", is all host.
    struct Case {
        const char* text;
        const char* host;
        int port;
    } cases[] = {
        {"mail.example.org", "mail.example.org", 25}, {"127.0.0.1:2525", "127.0.0.1", 2525},
        {"mail:587", "mail", 587},                    {"mail:", "mail", 25},
        {"mail:0", "mail", 25},                       {"mail:99999", "mail", 25},
        {"mail:2x", "mail", 25},                      {"[::1]:2525", "::1", 2525},
        {"::1", "::1", 25},                           {"", "", 25},
    };
    for (const auto& c : cases) {
        const ServerAddress a = ParseServerAddress(c.text, 25);
        EXPECT_EQ(a.Host, c.host) << c.text;
        EXPECT_EQ(a.Port, c.port) << c.text;
    }
}
