/*
 * Converts connection settings to and from the text of connection.ini. Each choice setting has a
 * table pairing its enum values with their written names. NameOf uses the table when writing and
 * ReadChoice uses it when reading. ParseConnectionSettings reads the text line by line into a
 * default ConnectionSettings, so anything it does not recognise keeps its default.
 * ConnectionValueProblem uses FitsOnOneLine to catch typed values that would break that line
 * format.
 */
#include "app/ConnectionSettingsFile.h"

#include <array>
#include <utility>

namespace snapwell {

namespace {

// The first entry of each table also serves as the fallback name in NameOf.
constexpr std::array<std::pair<MailSecurity, const char*>, 4> kMail = {{
    {MailSecurity::Automatic, "automatic"},
    {MailSecurity::StartTls, "starttls"},
    {MailSecurity::Tls, "tls"},
    {MailSecurity::None, "none"},
}};
constexpr std::array<std::pair<FtpSecurity, const char*>, 4> kFtp = {{
    {FtpSecurity::Automatic, "automatic"},
    {FtpSecurity::Required, "required"},
    {FtpSecurity::None, "none"},
    {FtpSecurity::Sftp, "sftp"},
}};
constexpr std::array<std::pair<FtpDataMode, const char*>, 2> kData = {{
    {FtpDataMode::PassiveFirst, "passive-first"},
    {FtpDataMode::ActiveOnly, "active-only"},
}};

template <class E, std::size_t N>
const char* NameOf(const std::array<std::pair<E, const char*>, N>& table, E value)
{
    for (const auto& [v, name] : table)
        if (v == value)
            return name;
    // A value missing from the table is written as the first entry's name, "automatic" or
    // "passive-first", which then reads back as that first value.
    return table[0].second;
}

template <class E, std::size_t N>
void ReadChoice(const std::array<std::pair<E, const char*>, N>& table, const std::string& text, E& value)
{
    // Names must match exactly, so "TLS" matches nothing. With no match `value` keeps what it
    // held, which in ParseConnectionSettings is the default.
    for (const auto& [v, name] : table)
        if (text == name)
            value = v;
}

std::string Trimmed(const std::string& s)
{
    // Only spaces and tabs are trimmed. Empty or all-blank input gives "".
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

ConnectionSettings ParseConnectionSettings(const std::string& text)
{
    ConnectionSettings c;
    std::size_t pos = 0;
    // Each pass takes the text up to the next '\n', or up to the end. A last line with no newline
    // is still read. A text ending in '\n' gives no extra empty line, because pos then equals the
    // size.
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Dropping the '\r' makes CRLF files parse the same as LF files.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t eq = line.find('=');
        // A line whose first non-blank character is '#' is skipped, and so is a line with no '='.
        // The key ends at the first '=', so "mail.password=a=b" gives the value "a=b".
        if (Trimmed(line).rfind('#', 0) == 0 || eq == std::string::npos)
            continue;
        const std::string key = Trimmed(line.substr(0, eq));
        const std::string value = line.substr(eq + 1);  // as written: a name may start with a blank
        // When a key appears twice, the later line wins. The user name and password are kept
        // exactly as written; every other value is trimmed.
        if (key == "mail.user")
            c.MailUser = value;
        else if (key == "mail.password")
            c.MailPassword = value;
        else if (key == "mail.security")
            ReadChoice(kMail, Trimmed(value), c.mailSecurity);
        else if (key == "ftp.security")
            ReadChoice(kFtp, Trimmed(value), c.ftpSecurity);
        else if (key == "ftp.data")
            ReadChoice(kData, Trimmed(value), c.ftpDataMode);
        else if (key == "ftp.proxy")
            c.FtpProxyHost = Trimmed(value);
        else if (key == "ftp.location" && (Trimmed(value) == "keep" || Trimmed(value) == "remove"))
            c.removeLocation = Trimmed(value) == "remove";
        else if (key == "ftp.web-copies" && (Trimmed(value) == "yes" || Trimmed(value) == "no"))
            c.webSizedCopies = Trimmed(value) == "yes";
    }
    return c;
}

// Every key is written in a fixed order, one per line, after a '#' header line that the parser
// skips. The user name and proxy are written raw, so a newline in either would split its line.
std::string ConnectionSettingsText(const ConnectionSettings& c, const std::string& storedMailPassword)
{
    std::string out = "# SNAPWELL connection settings, written by the Connection Settings window.\n";
    out += "mail.user=" + c.MailUser + "\n";
    out += "mail.password=" + storedMailPassword + "\n";
    out += std::string("mail.security=") + NameOf(kMail, c.mailSecurity) + "\n";
    out += std::string("ftp.security=") + NameOf(kFtp, c.ftpSecurity) + "\n";
    out += std::string("ftp.data=") + NameOf(kData, c.ftpDataMode) + "\n";
    out += "ftp.proxy=" + c.FtpProxyHost + "\n";
    out += std::string("ftp.location=") + (c.removeLocation ? "remove" : "keep") + "\n";
    out += std::string("ftp.web-copies=") + (c.webSizedCopies ? "yes" : "no") + "\n";
    return out;
}

bool FitsOnOneLine(const std::string& value)
{
    for (const char ch : value) {
        // Reading the byte as unsigned keeps UTF-8 bytes of 0x80 and above positive, so they pass.
        // Tab, CR, LF, the other bytes below 0x20, and DEL fail.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

std::string ConnectionValueProblem(const ConnectionSettings& c)
{
    // Only these two fields are checked, in this order, and the message names the first that
    // fails.
    const std::pair<const std::string*, const char*> fields[] = {
        {&c.MailUser, "Login User Name"},
        {&c.FtpProxyHost, "Proxy Server"},
    };
    for (const auto& [value, label] : fields)
        if (!FitsOnOneLine(*value))
            return std::string("The entry for ") + label +
                   " cannot hold a line break or another control character.\r\nPlease remove it and try again.";
    return {};
}

}  // namespace snapwell
