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

// "RCPT TO: " lines from the comma-separated recipient text (every comma
// separates, empty addresses included), then the copy to the user.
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
std::vector<std::string> MessageSends(const std::string& subject, const std::string& message);

// The message's lines: CR LF, a lone CR and a lone LF each end one.
std::vector<std::string> MessageLines(const std::string& message);

// The subject as its header line carries it: line breaks become spaces (a
// typed break must never start a header of its own), non-ASCII text is
// encoded for mail headers.
std::string HeaderSubject(const std::string& subject);

// One transition for one reply. A 221 counts as success only after our
// QUIT that followed the 250 to the message's end mark; anywhere else it
// takes the error path. Codes or stages the dialogue does not know
// change nothing (Stage stays, no sends, no status).
MailStep NextMailStep(MailStage stage, const std::string& reply, const MailValues& values);

// The dialogue across arrivals. Several commands go out in one send
// (RSET and HELO, the recipients), so several replies are owed at once:
// the step is taken on the last of them, and only when every earlier one
// was a 250. A refusal (5xx) anywhere ends the dialogue with QUIT at once;
// after that only the server's 221 counts.
struct MailState {
    MailStage Stage = mail::kIdle;
    int Owed = 0;           // replies still to come for what was sent
    bool Deferred = false;  // an owed reply was not accepted: wait
};
MailStep OnMailArrival(MailState& state, const std::string& arrival, const MailValues& values);

// Collects arriving text until a reply is complete: it ends with CR LF and
// its last line is not a continuation line ("250-...").
class ReplyAssembler {
public:
    // Adds arrived text; returns the complete arrival, or nothing while it is held.
    std::optional<std::string> Add(const std::string& arrived);
    const std::string& Held() const { return m_held; }
    void Reset() { m_held.clear(); }

private:
    std::string m_held;
};

// "host" or "host:port" -> host and port (the default when no valid port
// is given).
struct ServerAddress {
    std::string Host;
    std::uint16_t Port = 0;
};
ServerAddress ParseServerAddress(const std::string& text, std::uint16_t defaultPort);

}  // namespace snapwell
