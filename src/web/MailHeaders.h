#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The header lines a mail must carry to be accepted by today's providers,
// and the encodings they need.
namespace snapwell {

std::string Base64(const std::string& bytes);

// Text for a header: unchanged when it is printable ASCII, otherwise UTF-8
// encoded words ("=?UTF-8?B?...?=") of at most 75 characters, folded onto
// continuation lines; a character is never split between two words.
std::string EncodedWords(const std::string& text);

// "Wed, 16 Dec 2026 13:15:49 +0100": the moment in seconds since 1970 (UTC)
// shown in a zone `utcOffsetMinutes` away from UTC.
std::string MailDate(std::int64_t unixSeconds, int utcOffsetMinutes);

// The addresses of the recipient box: split at commas, spaces around each
// trimmed, empty ones left out.
std::vector<std::string> AddressList(const std::string& mailTo);

struct HeaderFields {
    std::string Date;       // MailDate(...)
    std::string From;       // the user's address
    std::vector<std::string> To;
    std::string MessageId;  // without the angle brackets
};

// Date, From, To, Message-ID and the MIME lines of a plain UTF-8 text, each
// ending in CR LF. A line break inside a value becomes a space.
std::string BuildMailHeaders(const HeaderFields& fields);

// "unique@domain" for Message-ID: the domain of `from`, or "snapwell.invalid".
std::string MessageIdFor(const std::string& unique, const std::string& from);

}  // namespace snapwell
