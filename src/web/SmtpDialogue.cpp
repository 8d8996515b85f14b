#include "web/SmtpDialogue.h"

#include "web/MailHeaders.h"

namespace snapwell {

namespace {

const std::string kCrLf = "\r\n";
constexpr std::size_t kLineWidth = 80;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Byte offsets where each character of a UTF-8 text starts (continuation
// bytes never start one), so a cut never splits a character.
std::vector<std::size_t> CharacterStarts(const std::string& s)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    return starts;
}

// A piece that starts a line on the wire gets one more "." when it begins
// with one, so no line of the message can be the end mark.
std::string DotStuffed(const std::string& piece)
{
    return !piece.empty() && piece.front() == '.' ? "." + piece : piece;
}

// An address as the envelope carries it (RFC 5321): in angle brackets,
// without the spaces around it; brackets typed around it are not doubled.
std::string Bracketed(const std::string& address)
{
    const std::size_t b = address.find_first_not_of(" \t");
    std::string a = b == std::string::npos ? std::string() : address.substr(b, address.find_last_not_of(" \t") - b + 1);
    if (a.size() >= 2 && a.front() == '<' && a.back() == '>')
        a = a.substr(1, a.size() - 2);
    return "<" + a + ">";
}

bool EightBit(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

// The command lines of a step's sends, each with its CR LF.
std::vector<std::string> CommandLines(const std::vector<std::string>& sends)
{
    std::vector<std::string> lines;
    for (const std::string& send : sends) {
        std::size_t start = 0;
        while (start < send.size()) {
            const std::size_t end = send.find(kCrLf, start);
            const std::size_t next = end == std::string::npos ? send.size() : end + kCrLf.size();
            lines.push_back(send.substr(start, next - start));
            start = next;
        }
    }
    return lines;
}

const char* const kFailText =
    "An Error Occured. Make sure the e-mail address you specified was correct. Also make sure you have the "
    "correct setting for the SMTP port. Close and try again.";

}  // namespace

std::string RecipientCommands(const std::string& mailTo, bool sendCopyToMe, const std::string& userEmail)
{
    std::string out;
    std::size_t start = 0;
    for (std::size_t comma = mailTo.find(','); comma != std::string::npos; comma = mailTo.find(',', start)) {
        out += "RCPT TO:" + Bracketed(mailTo.substr(start, comma - start)) + kCrLf;
        start = comma + 1;
    }
    if (start < mailTo.size())
        out += "RCPT TO:" + Bracketed(mailTo.substr(start)) + kCrLf;
    if (sendCopyToMe)
        out += "RCPT TO:" + Bracketed(userEmail) + kCrLf;
    return out;
}

int ReplyCode(const std::string& reply)
{
    const std::size_t space = reply.find(' ');
    if (space == std::string::npos)
        return 0;
    long code = 0;
    for (std::size_t i = 0; i < space && IsDigit(reply[i]); ++i) {
        code = code * 10 + (reply[i] - '0');
        if (code > 99999)  // nothing we act on; keeps the number small
            return 0;
    }
    return static_cast<int>(code);
}

std::vector<std::string> SplitReplies(const std::string& arrival)
{
    std::vector<std::string> replies;
    std::string current;
    std::size_t start = 0;
    while (start < arrival.size()) {
        const std::size_t end = arrival.find(kCrLf, start);
        const std::size_t next = end == std::string::npos ? arrival.size() : end + kCrLf.size();
        const std::string line = arrival.substr(start, next - start);
        current += line;
        const bool continues = line.size() >= 4 && IsDigit(line[0]) && IsDigit(line[1]) && IsDigit(line[2]) &&
                               line[3] == '-';
        if (!continues) {
            replies.push_back(current);
            current.clear();
        }
        start = next;
    }
    if (!current.empty())
        replies.push_back(current);
    return replies;
}

std::vector<std::string> MessageSends(const std::string& subject, const std::string& message, bool quotedPrintable)
{
    std::vector<std::string> raw;
    raw.push_back("Subject: " + HeaderSubject(subject) + kCrLf + kCrLf);
    const auto piece = [&](const std::string& text) {
        if (!quotedPrintable) {
            raw.push_back(DotStuffed(text) + kCrLf);
            return;
        }
        for (const std::string& wire : QuotedPrintableLines(text))
            raw.push_back(DotStuffed(wire) + kCrLf);
    };
    // Each line of the message is cut on its own, so a line break never
    // lands inside a piece and every line on the wire ends in one CR LF.
    for (const std::string& line : MessageLines(message)) {
        std::string rest = line;
        for (;;) {
            const std::vector<std::size_t> starts = CharacterStarts(rest);
            if (starts.size() <= kLineWidth)
                break;
            // The last space among the first 80 characters, but not the
            // first character alone; otherwise a hard cut after 80.
            std::size_t p = kLineWidth;
            for (std::size_t k = kLineWidth; k >= 2; --k) {
                if (rest[starts[k - 1]] == ' ') {
                    p = k;
                    break;
                }
            }
            const std::size_t bytes = starts[p];  // start of character p + 1
            piece(rest.substr(0, bytes));
            rest.erase(0, bytes);
        }
        piece(rest);
    }
    raw.push_back("." + kCrLf);  // the end mark is ours
    return raw;
}

std::vector<std::string> QuotedPrintableLines(const std::string& line)
{
    // 76 characters a line at most, the soft break's "=" included.
    constexpr std::size_t kLongest = 75;
    static const char* const kHex = "0123456789ABCDEF";
    std::vector<std::string> out;
    std::string current;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        const bool atEnd = i + 1 == line.size();
        std::string token;
        if (c == '=' || (c < 0x20 && c != '\t') || c >= 0x7F || ((c == ' ' || c == '\t') && atEnd)) {
            token = {'=', kHex[c >> 4], kHex[c & 15]};
        } else {
            token = std::string(1, static_cast<char>(c));
        }
        if (current.size() + token.size() > kLongest) {
            out.push_back(current + "=");
            current.clear();
        }
        current += token;
    }
    out.push_back(current);
    return out;
}

bool EightBitMail(const MailValues& values)
{
    return EightBit(values.Message) || EightBit(values.Headers);
}

std::string ReplyLine(const std::string& reply)
{
    constexpr std::size_t kLongest = 512;  // the longest reply line a server may send
    std::string out;
    for (char c : reply) {
        if (c == '\r' || c == '\n')
            break;
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            out += c;
        if (out.size() >= kLongest) {
            while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80)
                out.pop_back();
            if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0)
                out.pop_back();  // a character cut short
            out += "...";
            break;
        }
    }
    return out;
}

std::vector<std::string> MessageLines(const std::string& message)
{
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

std::string HeaderSubject(const std::string& subject)
{
    std::string flat;
    for (std::size_t i = 0; i < subject.size(); ++i) {
        const char c = subject[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < subject.size() && subject[i + 1] == '\n')
                ++i;
            flat += ' ';
        } else {
            flat += c;
        }
    }
    return EncodedWords(flat);
}

MailStep NextMailStep(MailStage stage, const std::string& reply, const MailValues& v, const MailSession& session)
{
    MailStep step;
    step.Stage = stage;
    const int code = ReplyCode(reply);

    if (code == 220) {
        // Once EHLO was answered the session stands: a HELO would start another.
        step.Sends = {session.Ehlo ? "RSET" + kCrLf : "RSET" + kCrLf + "HELO " + v.LocalHostName + kCrLf};
        step.Status = "Mail Server is ready...";
        step.Stage = mail::kHelloSent;
    } else if (code == 250 && stage == mail::kHelloSent) {
        const bool declare = session.Ehlo && session.EightBitMime && EightBitMail(v);
        step.Sends = {"MAIL FROM:" + Bracketed(v.UserEmail) + (declare ? " BODY=8BITMIME" : "") + kCrLf};
        step.Status = "Sending FROM tag...";
        step.Stage = mail::kFromSent;
    } else if (code == 250 && stage == mail::kFromSent) {
        step.Sends = {v.RecipientCommands};
        step.Status = "Sending RCPT tag...";
        step.Stage = mail::kRecipientsSent;
    } else if (code == 250 && stage == mail::kRecipientsSent) {
        step.Sends = {"DATA" + kCrLf};
        step.Status = "Sending DATA tag...";
        step.Stage = mail::kDataSent;
    } else if (code == 250 && stage == mail::kMessageSent) {
        step.Sends = {"QUIT" + kCrLf};
        step.Status = "Disconnecting from mail server...";
        step.Stage = mail::kQuitSent;
    } else if (code == 354) {
        step.Stage = mail::kMessageSent;
        // An 8-bit text goes as it is only where it was declared.
        const bool quoted = EightBitMail(v) && !(session.Ehlo && session.EightBitMime);
        step.Sends = MessageSends(v.Subject, v.Message, quoted);
        std::string headers = v.Headers;
        const std::string eightBit = "Content-Transfer-Encoding: 8bit" + kCrLf;
        const std::size_t at = headers.find(eightBit);
        if (quoted && at != std::string::npos)
            headers.replace(at, eightBit.size(), "Content-Transfer-Encoding: quoted-printable" + kCrLf);
        if (!headers.empty())
            step.Sends.insert(step.Sends.begin(), headers);
        step.Status = "Sending mail message data...";
    } else if (code >= 500 && code <= 599) {
        step.Sends = {"QUIT" + kCrLf};
        step.Status = "Error sending mail...";
        step.Stage = mail::kQuitAfterError;
        step.RestorePointer = true;
    } else if (code == 221 && stage != mail::kQuitSent) {
        // Only the goodbye after the accepted message is success; a 221
        // anywhere else means the mail did not go.
        step.Status = "Disconnected from mail server after error...";
        step.Stage = mail::kIdle;
        step.RestorePointer = true;
        step.Message = kFailText;
        step.CloseSocket = true;
    } else if (code == 221) {  // after the 250 to the final "." and our QUIT
        step.Status = "Mail sent successfully...click CLOSE to exit";
        step.Sent = true;
        step.Stage = mail::kIdle;
        step.CloseSocket = true;
        step.RestorePointer = true;
        std::string text = "Your E-Mail Message was sent to: " + v.MailTo;
        if (v.SendCopyToMe)
            text += kCrLf + kCrLf + "A Copy was Also sent to you at: " + v.UserEmail;
        step.Message = text;
    }
    // Each command line sent asks for one reply; the message data only
    // for its end mark.
    if (code == 354) {
        step.Replies = 1;
    } else {
        for (const std::string& sent : step.Sends)
            for (std::size_t at = sent.find(kCrLf); at != std::string::npos; at = sent.find(kCrLf, at + 2))
                ++step.Replies;
    }
    return step;
}

MailStep OnMailArrival(MailState& state, const std::string& arrival, const MailValues& values)
{
    MailStep total;
    total.Stage = state.Stage;
    auto take = [&](const MailStep& step) {
        total.Sends.insert(total.Sends.end(), step.Sends.begin(), step.Sends.end());
        if (step.Status)
            total.Status = step.Status;
        if (step.Message)
            total.Message = step.Message;
        total.RestorePointer = total.RestorePointer || step.RestorePointer;
        total.CloseSocket = total.CloseSocket || step.CloseSocket;
        total.Sent = total.Sent || step.Sent;
        state.Stage = step.Stage;
        total.Stage = step.Stage;
    };
    // A step's commands: all in one send to a server that pipelines,
    // otherwise the first now and each next one after a 250.
    auto begin = [&](MailStep step, int code) {
        state.Waiting.clear();
        if (code != 354 && !state.Session.Pipelining) {
            const std::vector<std::string> lines = CommandLines(step.Sends);
            if (lines.size() > 1) {
                step.Sends = {lines.front()};
                state.Waiting.assign(lines.begin() + 1, lines.end());
                step.Replies = 1;
            }
        }
        take(step);
        state.Owed = step.Replies;
    };
    // The error message carries the server's line that ended the dialogue.
    auto withRefusal = [&](MailStep step, const std::string& reply) {
        if (step.Message && !step.Sent)
            *step.Message += "\r\n\r\n" + (state.Refusal.empty() ? ReplyLine(reply) : state.Refusal);
        return step;
    };

    for (const std::string& reply : SplitReplies(arrival)) {
        const int code = ReplyCode(reply);
        if (state.Owed > 0)
            --state.Owed;
        if (state.Stage == mail::kQuitAfterError) {
            // QUIT is out: answers to earlier commands change nothing.
            if (code == 221) {
                take(withRefusal(NextMailStep(state.Stage, reply, values, state.Session), reply));
                state.Owed = 0;
            }
            continue;
        }
        if ((code >= 500 && code <= 599) || code == 221) {
            state.Waiting.clear();
            if (code != 221)
                state.Refusal = ReplyLine(reply);
            take(withRefusal(NextMailStep(state.Stage, reply, values, state.Session), reply));
            if (code == 221)
                state.Owed = 0;
            continue;
        }
        if (code == 220) {
            // A (new) greeting starts the dialogue afresh.
            state.Deferred = false;
            begin(NextMailStep(state.Stage, reply, values, state.Session), code);
            continue;
        }
        if (state.Owed > 0) {
            if (code != 250)
                state.Deferred = true;
            continue;
        }
        if (state.Deferred)
            continue;
        if (!state.Waiting.empty()) {
            if (code == 250) {
                total.Sends.push_back(state.Waiting.front());
                state.Waiting.erase(state.Waiting.begin());
                state.Owed = 1;
            } else {
                state.Deferred = true;  // put off or not understood: wait, as for a batch
            }
            continue;
        }
        const MailStep step = NextMailStep(state.Stage, reply, values, state.Session);
        if (!step.Sends.empty() || step.Status || step.Message)
            begin(step, code);
    }
    return total;
}

std::optional<std::string> ReplyAssembler::Add(const std::string& arrived)
{
    if (m_tooLong)
        return std::nullopt;
    m_held += arrived;
    if (m_held.size() > kLongest) {
        // Never kept: a server could make it as long as it likes.
        m_tooLong = true;
        std::string().swap(m_held);
        return std::nullopt;
    }
    if (m_held.size() < 2 || m_held.compare(m_held.size() - 2, 2, kCrLf) != 0)
        return std::nullopt;
    const std::string body = m_held.substr(0, m_held.size() - 2);
    const std::size_t lastBreak = body.rfind(kCrLf);
    const std::string last = lastBreak == std::string::npos ? body : body.substr(lastBreak + 2);
    if (last.size() >= 4 && IsDigit(last[0]) && IsDigit(last[1]) && IsDigit(last[2]) && last[3] == '-')
        return std::nullopt;
    std::string complete;
    complete.swap(m_held);
    return complete;
}

ServerAddress ParseServerAddress(const std::string& text, std::uint16_t defaultPort)
{
    ServerAddress a{text, defaultPort};
    std::string host = text;
    std::string port;
    if (!text.empty() && text.front() == '[') {
        // "[::1]" or "[::1]:2525"
        const std::size_t close = text.find(']');
        if (close == std::string::npos)
            return a;
        host = text.substr(1, close - 1);
        if (close + 1 < text.size()) {
            if (text[close + 1] != ':')
                return a;
            port = text.substr(close + 2);
        }
    } else {
        const std::size_t colon = text.find(':');
        if (colon == std::string::npos || text.find(':', colon + 1) != std::string::npos)
            return a;  // no port, or a bare IPv6 address
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    a.Host = host;
    if (port.empty() || port.size() > 5)
        return a;
    long value = 0;
    for (char c : port) {
        if (!IsDigit(c))
            return a;
        value = value * 10 + (c - '0');
    }
    if (value >= 1 && value <= 65535)
        a.Port = static_cast<std::uint16_t>(value);
    return a;
}

}  // namespace snapwell
