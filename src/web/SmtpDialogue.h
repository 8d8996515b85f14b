#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The mailer's SMTP dialogue as a pure state machine: the stage and one
// complete arrival in, the texts to send, the status and the effects out.
// Any event-reporting TCP client can drive it.
namespace snapwell {

using MailStage = std::int16_t;

namespace mail {
inline constexpr MailStage kIdle = 0;
inline constexpr MailStage kHelloSent = 1;
inline constexpr MailStage kFromSent = 2;
inline constexpr MailStage kRecipientsSent = 3;
inline constexpr MailStage kDataSent = 4;
inline constexpr MailStage kMessageSent = 5;
inline constexpr MailStage kQuitSent = 6;
inline constexpr MailStage kQuitAfterError = 999;
}  // namespace mail

// What the dialogue reads from the window (and the settings) when a reply arrives.
struct MailValues {
    std::string RecipientCommands;  // built when sending started
    std::string UserEmail;
    std::string MailTo;             // the recipient box as it stands
    std::string Subject;
    std::string Message;            // CR LF line breaks
    bool SendCopyToMe = false;
    std::string LocalHostName;
    std::string Headers;            // header lines before "Subject:", each with CR LF
};

// What the server's EHLO answer allows for the rest of the session.
struct MailSession {
    bool Ehlo = false;          // EHLO was answered: the session never says HELO
    bool Pipelining = false;    // commands may go before their replies (RFC 2920)
    bool EightBitMime = false;  // an 8-bit body may be declared with BODY=8BITMIME
};

struct MailStep {
    std::vector<std::string> Sends;     // one socket send each, in order
    std::optional<std::string> Status;  // new status label text
    MailStage Stage = mail::kIdle;
    bool RestorePointer = false;
    bool CloseSocket = false;
    std::optional<std::string> Message;  // information box after the step
    int Replies = 0;                     // replies the sends ask for
    bool Sent = false;                   // the server accepted the mail and said goodbye
};

// "RCPT TO:<address>" lines from the comma-separated recipient text (every
// comma separates, empty addresses included), then the copy to the user.
// Spaces around an address are not part of it.
std::string RecipientCommands(const std::string& mailTo, bool sendCopyToMe, const std::string& userEmail);

// The number at the start of a reply, read from the text up to its first
// space; 0 when the reply has no space.
int ReplyCode(const std::string& reply);

// A complete arrival cut into replies: a reply ends with a line that is
// no continuation line ("250-..."). Every piece keeps its CR LF.
std::vector<std::string> SplitReplies(const std::string& arrival);

// The data sends after 354: the subject, the message cut into lines of at
// most 80 characters, the end mark. Each line of the message is cut on its
// own; every piece ends in one CR LF and one that begins with "." gets one more.
// With `quotedPrintable` each piece goes quoted-printable (soft breaks keep
// the lines short), for a server that takes no 8-bit body.
std::vector<std::string> MessageSends(const std::string& subject, const std::string& message,
                                      bool quotedPrintable = false);

// One line of text quoted-printable: the wire lines, each without its CR LF;
// all but the last end in a soft break "=".
std::vector<std::string> QuotedPrintableLines(const std::string& line);

// Whether the mail's text holds a byte above 127.
bool EightBitMail(const MailValues& values);

// The first line of a reply without its line end or control characters,
// for a message; a line longer than any server should send is cut.
std::string ReplyLine(const std::string& reply);

// The message's lines: CR LF, a lone CR and a lone LF each end one.
std::vector<std::string> MessageLines(const std::string& message);

// The subject as its header line carries it: line breaks become spaces (a
// typed break must never start a header of its own), non-ASCII text is
// encoded for mail headers.
std::string HeaderSubject(const std::string& subject);

// One transition for one reply. A 221 counts as success only after our
// QUIT that followed the 250 to the message's end mark; anywhere else it
// takes the error path. Codes or stages the dialogue does not know
// change nothing (Stage stays, no sends, no status). In an EHLO session
// the greeting gets RSET alone, and an 8-bit text is declared when the
// server takes it and goes quoted-printable when not.
MailStep NextMailStep(MailStage stage, const std::string& reply, const MailValues& values,
                      const MailSession& session = {});

// The dialogue across arrivals. A step may hold several commands (RSET and
// HELO, the recipients). Unless the server offered PIPELINING they go one
// at a time, each after the 250 to the one before; offered, they go in one
// send and several replies are owed at once. Either way the step is taken
// on the last reply, and only when every earlier one was a 250. A refusal
// (5xx) anywhere ends the dialogue with QUIT at once; after that only the
// server's 221 counts, and the error message carries the refusal's line.
struct MailState {
    MailStage Stage = mail::kIdle;
    int Owed = 0;           // replies still to come for what was sent
    bool Deferred = false;  // an owed reply was not accepted: wait
    MailSession Session;
    std::vector<std::string> Waiting;  // commands of the step not sent yet
    std::string Refusal;               // the server's line that ended the dialogue
};
MailStep OnMailArrival(MailState& state, const std::string& arrival, const MailValues& values);

// Collects arriving text until a reply is complete: it ends with CR LF and
// its last line is not a continuation line ("250-...").
class ReplyAssembler {
public:
    // Adds arrived text; returns the complete arrival, or nothing while it is held.
    // Text that grows past kLongest without completing a reply is dropped
    // and TooLong() says so (a reply line may be 512 bytes).
    std::optional<std::string> Add(const std::string& arrived);
    const std::string& Held() const { return m_held; }
    bool TooLong() const { return m_tooLong; }
    void Reset()
    {
        m_held.clear();
        m_tooLong = false;
    }
    static constexpr std::size_t kLongest = 64 * 1024;

private:
    std::string m_held;
    bool m_tooLong = false;
};

// "host" or "host:port" -> host and port (the default when no valid port
// is given).
struct ServerAddress {
    std::string Host;
    std::uint16_t Port = 0;
};
ServerAddress ParseServerAddress(const std::string& text, std::uint16_t defaultPort);

}  // namespace snapwell
