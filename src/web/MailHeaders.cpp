/*
 * Builds the header block of a plain-text mail and the encodings it needs: Base64, UTF-8 encoded
 * words, a mail date, a recipient list and a Message-ID. BuildMailHeaders takes values already
 * made by MailDate, AddressList and MessageIdFor and passes each through OneLine, so no value can
 * start a header line of its own. The functions keep no state between calls.
 */
#include "web/MailHeaders.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace snapwell {

namespace {

const std::string kCrLf = "\r\n";

// A CR LF pair becomes one space and a lone CR or LF one space each: "a\r\nb" gives "a b",
// "a\n\rb" gives "a  b".
std::string OneLine(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Only spaces and tabs are cut; a string made of nothing else gives an empty one.
std::string Trimmed(const std::string& s)
{
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

}  // namespace

std::string Base64(const std::string& bytes)
{
    static const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each started group of three bytes: 5 bytes reserve (5+2)/3*4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes are left over here, padded out to four characters: "M" gives "TQ==", "Ma"
    // gives "TWE=".
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string EncodedWords(const std::string& text)
{
    bool plain = true;
    // A tab, any other control byte or any byte above 0x7E makes the whole text need encoding.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            plain = false;
    if (plain)
        return text;

    // "=?UTF-8?B?" + 60 Base64 characters + "?=" is 72: 45 bytes a word.
    constexpr std::size_t kBytesPerWord = 45;
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = std::min(text.size(), start + kBytesPerWord);
        // UTF-8 continuation bytes have the form 10xxxxxx; stepping back over them makes each word
        // end just before a lead byte.
        while (end < text.size() && end > start && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;  // back to the start of the character
        // Only when the whole stretch is continuation bytes: the word then takes 45 bytes as they
        // are, so the loop still moves on.
        if (end == start)
            end = std::min(text.size(), start + kBytesPerWord);
        // Each word after the first goes on a continuation line, CR LF and a space.
        if (!out.empty())
            out += kCrLf + " ";
        out += "=?UTF-8?B?" + Base64(text.substr(start, end - start)) + "?=";
        start = end;
    }
    return out;
}

std::string MailDate(std::int64_t unixSeconds, int utcOffsetMinutes)
{
    using namespace std::chrono;
    // The offset is added before splitting, so day, hour and weekday are those of the zone;
    // flooring to days keeps moments before 1970 on the right day.
    const std::int64_t local = unixSeconds + std::int64_t{utcOffsetMinutes} * 60;
    const sys_seconds t{seconds{local}};
    const sys_days day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> hms{t - day};
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The sign is printed apart from the magnitude: -90 minutes gives "-0130".
    const int offset = utcOffsetMinutes < 0 ? -utcOffsetMinutes : utcOffsetMinutes;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %u %s %d %02d:%02d:%02d %c%02d%02d",
                  kDays[weekday{day}.c_encoding()], static_cast<unsigned>(ymd.day()),
                  kMonths[static_cast<unsigned>(ymd.month()) - 1], static_cast<int>(ymd.year()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()), utcOffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return buf;
}

std::vector<std::string> AddressList(const std::string& mailTo)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // "a@x, ,b@y," gives "a@x" and "b@y"; an empty box gives no address at all.
    for (;;) {
        const std::size_t comma = mailTo.find(',', start);
        const std::string one = Trimmed(mailTo.substr(start, comma == std::string::npos ? std::string::npos
                                                                                          : comma - start));
        if (!one.empty())
            out.push_back(one);
        if (comma == std::string::npos)
            return out;
        start = comma + 1;
    }
}

std::string BuildMailHeaders(const HeaderFields& f)
{
    std::string to;
    for (const std::string& a : f.To)
        to += (to.empty() ? "" : ", ") + OneLine(a);
    // A group with no members stands for no visible recipient, so the To line is never empty.
    if (to.empty())
        to = "undisclosed-recipients:;";
    return "Date: " + OneLine(f.Date) + kCrLf + "From: " + OneLine(f.From) + kCrLf + "To: " + to + kCrLf +
           "Message-ID: <" + OneLine(f.MessageId) + ">" + kCrLf + "MIME-Version: 1.0" + kCrLf +
           "Content-Type: text/plain; charset=UTF-8" + kCrLf + "Content-Transfer-Encoding: 8bit" + kCrLf;
}

std::string MessageIdFor(const std::string& unique, const std::string& from)
{
    const std::size_t at = from.rfind('@');
    std::string domain = at == std::string::npos ? std::string() : Trimmed(from.substr(at + 1));
    bool ok = !domain.empty();
    for (char c : domain)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            ok = false;
    return unique + "@" + (ok ? domain : std::string("snapwell.invalid"));
}

}  // namespace snapwell
