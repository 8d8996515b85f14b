/*
 * Turns the window settings into an FtpSession and holds the text rules the FTP client relies on.
 * They parse the server address and vet names before they are sent or taken from a listing. They
 * also make and recognise upload temporary names, split NLST replies, turn text into CR LF lines
 * and match listing patterns. UploadTemporaryName and IsUploadTemporaryName share one suffix and
 * both go through IsSafeFtpName, so any name the first makes the second accepts.
 */
#include "web/FtpRules.h"

#include <cctype>

namespace snapwell {

// Only the security, data mode, proxy and login fields are set; Agent and the stall time keep
// FtpSession's defaults.
FtpSession MakeFtpSession(const AppSettings& settings, const ConnectionSettings& connection, bool useProxy,
                          const std::string& proxyHost)
{
    FtpSession s;
    s.Options.security = connection.ftpSecurity;
    s.Options.dataMode = connection.ftpDataMode;
    s.UseProxy = useProxy;
    s.ProxyHost = proxyHost;
    s.Server = settings.FtpAddress;
    s.UserName = settings.FtpUserName;
    s.Password = settings.FtpPassword;
    return s;
}

namespace {

bool IsHostNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

bool IsV6Char(char c)
{
    // Dots are allowed for the IPv4 tail an IPv6 literal may carry, as in ::ffff:1.2.3.4.
    return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::optional<int> ParsePort(std::string_view digits)
{
    // Allowing at most five digits keeps the int from overflowing before the range check; "0",
    // "65536" and "99999" are still refused below.
    if (digits.empty() || digits.size() > 5)
        return std::nullopt;
    int port = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Letters compare without case, ASCII only. Tracing "ab.jpg" against "*.JPG": the star first takes
// nothing, and '.' fails against 'a' and then 'b'. Each failure restarts one name character later,
// and from n=2 ".jpg" matches, so the result is true.
bool Match(std::string_view name, std::string_view pattern)
{
    // Iterative wildcard match with one backtrack point.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // Let the last star swallow one more name character and retry the pattern from just
            // after it.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "abc" matches "abc*".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

}  // namespace

std::optional<FtpHostPort> ParseFtpAddress(std::string_view address)
{
    std::string_view a = Trim(address);
    FtpHostPort out;
    std::string_view rest;
    // A bracketed IPv6 literal; "[]" (close at 1) and an unclosed bracket are refused.
    if (!a.empty() && a.front() == '[') {
        const auto close = a.find(']');
        if (close == std::string_view::npos || close == 1)
            return std::nullopt;
        const std::string_view v6 = a.substr(1, close - 1);
        for (char c : v6)
            if (!IsV6Char(c))
                return std::nullopt;
        out.host = std::string(v6);
        rest = a.substr(close + 1);
    } else {
        // Without brackets the first colon ends the host, so "myhost:2121" gives host myhost and
        // port 2121, and an unbracketed IPv6 address fails at the host or the port.
        const auto colon = a.find(':');
        const std::string_view host = a.substr(0, colon);
        if (host.empty() || host.front() == '-' || host.front() == '.')
            return std::nullopt;
        for (char c : host)
            if (!IsHostNameChar(c))
                return std::nullopt;
        out.host = std::string(host);
        rest = colon == std::string_view::npos ? std::string_view{} : a.substr(colon);
    }
    if (!rest.empty()) {
        // Anything after the host or the closing bracket must be ":port"; "host:" fails because
        // ParsePort refuses an empty digit string.
        if (rest.front() != ':')
            return std::nullopt;
        const auto port = ParsePort(rest.substr(1));
        if (!port)
            return std::nullopt;
        out.port = *port;
    }
    return out;
}

bool IsSafeFtpName(std::string_view name)
{
    if (name.empty() || name.size() > 255 || name == "." || name == "..")
        return false;
    for (char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == '/')
            return false;
    }
    return true;
}

namespace {
constexpr std::string_view kTemporarySuffix = ".snapwell-part";
}

std::string UploadTemporaryName(const std::string& remoteName)
{
    // "a.jpg" becomes "a.jpg.snapwell-part"; a 250-byte name grows past 255 and yields empty, as
    // does an unsafe remote name.
    std::string name = remoteName + std::string(kTemporarySuffix);
    return IsSafeFtpName(remoteName) && IsSafeFtpName(name) ? name : std::string();
}

bool IsUploadTemporaryName(std::string_view name)
{
    return name.size() > kTemporarySuffix.size() && name.substr(name.size() - kTemporarySuffix.size()) == kTemporarySuffix &&
           IsSafeFtpName(name);
}

std::vector<std::string> SplitNameListing(std::string_view listing)
{
    // Lines end in CR LF; a server that ends every line in a bare LF (some
    // send their own line ends in binary mode) is read by LF instead.
    const std::string_view eol = listing.find("\r\n") != std::string_view::npos || listing.find('\n') == std::string_view::npos
                                     ? std::string_view("\r\n")
                                     : std::string_view("\n");
    // An empty reply, or a single line without LF, is split on CR LF. When the reply holds any CR
    // LF, a line that also holds a bare LF keeps it and is dropped as unsafe.
    std::vector<std::string> names;
    while (!listing.empty()) {
        const auto end = listing.find(eol);
        const std::string_view line = listing.substr(0, end);
        // Blank lines fail IsSafeFtpName and are skipped.
        if (IsSafeFtpName(line))
            names.emplace_back(line);
        if (end == std::string_view::npos)
            break;
        listing.remove_prefix(end + eol.size());
    }
    return names;
}

std::string ToCrLfLines(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 32 + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A CR followed by LF is taken as one line end, so "a\rb\nc\r\n" becomes "a\r\nb\r\nc\r\n"
        // with no line end doubled.
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

bool MatchesFtpPattern(std::string_view name, std::string_view pattern)
{
    // Match alone would demand a dot, so "*.*" is taken as every name, including names without
    // one.
    if (pattern == "*.*")
        return true;
    return Match(name, pattern);
}

}  // namespace snapwell
