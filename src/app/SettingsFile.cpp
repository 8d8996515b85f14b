/*
 * Turns the bytes of snapwell.ini into ten settings, turns the options window's values back into
 * file text, and holds the checks that window runs. Reading first picks one encoding for the whole
 * file, then splits the text into quoted fields; writing wraps each value in quotes with no
 * escaping, which is why ValidateOptions refuses quotes and line breaks on Save. The remaining
 * helpers decide what start-up and the options window do from the version tag and whether the file
 * exists.
 */
#include "app/SettingsFile.h"

#include <array>
#include <cstdint>

#include "common/Paths.h"

namespace snapwell {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const std::string& s)
{
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) { ++i; continue; }
        // ASCII bytes need no check; 0xC0 and 0xC1 are left out of the two-byte leads because they
        // could only encode overlong forms below U+0080.
        if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
        else return false;
        if (i + len > n)
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if (!IsContinuation(cc))
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Rejects three-byte overlongs (below U+0800) and surrogates, and four-byte values below
        // U+10000 or above U+10FFFF; for example E0 80 80 decodes to 0 and fails.
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += len;
    }
    return true;
}

void AppendUtf8(std::string& out, std::uint32_t cp)
{
    // Encodes at most three bytes, enough for every value it gets here: kCp1252High holds 16-bit
    // values and the other bytes are at most 0xFF.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Windows-1252 bytes 0x80..0x9F; the five unassigned ones map to the C1
// controls, as Windows itself converts them.
constexpr std::array<std::uint16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool EndsField(char c) { return c == ',' || c == '\r' || c == '\n'; }

bool HoldsUnstorable(const std::string& v)
{
    return v.find_first_of("\"\r\n") != std::string::npos;
}

}  // namespace

std::string DecodeSettingsBytes(const std::string& bytes)
{
    // The choice covers the whole text: one invalid byte sends every byte of 0x80 or more through
    // the Windows-1252 path, including bytes that formed valid UTF-8 elsewhere.
    if (IsValidUtf8(bytes))
        return bytes;
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes 0xA0..0xFF equal their code points, so a lone 0xE9 becomes U+00E9, written as C3
        // A9; only 0x80..0x9F need the table.
        if (c < 0x80)
            out += ch;
        else if (c < 0xA0)
            AppendUtf8(out, kCp1252High[c - 0x80]);
        else
            AppendUtf8(out, c);
    }
    return out;
}

std::vector<std::string> ReadQuotedFields(const std::string& text, std::size_t count)
{
    std::vector<std::string> fields;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (fields.size() < count) {
        // Only spaces and tabs are skipped, so an empty line is read as an empty field, not passed
        // over.
        while (i < n && IsBlank(text[i]))
            ++i;
        if (i >= n)
            break;  // the text ends before this field
        std::string value;
        if (text[i] == '"') {
            // Anything between the closing quote and the next comma or line end is dropped, and a
            // quote with no partner takes the rest of the text.
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string::npos) {
                value = text.substr(i + 1);
                i = n;
            } else {
                value = text.substr(i + 1, close - i - 1);
                i = close + 1;
                while (i < n && !EndsField(text[i]))
                    ++i;
            }
        } else {
            const std::size_t start = i;
            while (i < n && !EndsField(text[i]))
                ++i;
            std::size_t end = i;
            while (end > start && IsBlank(text[end - 1]))
                --end;
            value = text.substr(start, end - start);
        }
        if (i < n) {  // the delimiter: a comma or one line end (CR LF, CR or LF)
            // CR LF counts as one delimiter, so Windows line ends produce no extra empty field.
            if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')
                i += 2;
            else
                ++i;
        }
        fields.push_back(std::move(value));
    }
    return fields;
}

std::optional<AppSettings> ParseSettings(const std::string& bytes)
{
    // Fields beyond ten are ignored; nine or fewer reject the file.
    const std::vector<std::string> f = ReadQuotedFields(DecodeSettingsBytes(bytes), 10);
    if (f.size() < 10)
        return std::nullopt;
    return AppSettings{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9]};
}

std::string WithFinalSlash(const std::string& address)
{
    if (!address.empty() && address.back() == '/')
        return address;
    return address + "/";
}

std::string SettingsFileText(const OptionsValues& v, const std::string& programVersion,
                             const std::string& storedPassword)
{
    // The order must match the fields ParseSettings assigns; values go in unescaped, so a name Ann
    // "B" would read back as Ann followed by a space.
    const std::string lines[10] = {
        programVersion, FirstChars(v.lblSelected, 3), v.lblSelected, v.UserName, v.UserEmail,
        v.SMTPServer,   v.FTPAddress,                 v.FTPUserName, storedPassword, WithFinalSlash(v.WWWSite),
    };
    std::string out;
    for (const std::string& line : lines)
        out += "\"" + line + "\"\r\n";
    return out;
}

std::string UnstorableValueMessage(const std::string& fieldLabel)
{
    return "The entry for " + fieldLabel +
           " cannot hold a double quotation mark (\") or a line break.\r\nPlease remove it and try again.";
}

Validation ValidateOptions(const OptionsValues& v, ValidationPurpose purpose)
{
    Validation out;
    // A blank name or e-mail stops at once with result 2 and only this message.
    if (v.UserName.empty() || v.UserEmail.empty()) {
        out.messages.push_back({settings_text::kNameAndMail, OptionsGroup::UserInformation});
        out.result = 2;
        return out;
    }
    // The file line has no escape: such a value would read back as something
    // else. The password is not among them: line 9 is stored encoded.
    const struct {
        const std::string* value;
        const char* label;
        OptionsGroup group;
    } stored[] = {
        {&v.UserName, "Name", OptionsGroup::UserInformation},
        {&v.UserEmail, "E-Mail", OptionsGroup::UserInformation},
        {&v.SMTPServer, "SMTP Mail Server", OptionsGroup::UserInformation},
        {&v.FTPAddress, "FTP Site Address", OptionsGroup::InternetSetup},
        {&v.FTPUserName, "FTP Login UserName", OptionsGroup::InternetSetup},
        {&v.WWWSite, "Website Address", OptionsGroup::InternetSetup},
        {&v.lblSelected, "SNAPWELL Pictures Location", OptionsGroup::PicturesLocation},
    };
    // On Save, the first value that cannot be stored ends the check with result 2; later values
    // are not examined.
    for (const auto& s : stored) {
        if (purpose == ValidationPurpose::Save && HoldsUnstorable(*s.value)) {
            out.messages.push_back({UnstorableValueMessage(s.label), s.group});
            out.result = 2;
            return out;
        }
    }
    if (v.SMTPServer.empty() || v.FTPAddress.empty() || v.FTPUserName.empty() || v.FTPPassword.empty() ||
        v.WWWSite.empty()) {
        out.messages.push_back({settings_text::kInternetBlank, OptionsGroup::InternetSetup});
        out.result = 1;
    }
    if (v.lblSelected.empty()) {
        out.messages.push_back({settings_text::kNoLocation, OptionsGroup::PicturesLocation});
        // A missing folder raises the result to 2 even after the Internet warning, and both
        // messages stay, in that order.
        out.result = 2;
    }
    return out;
}

LoadDecision DecideLoad(bool fileExists, const std::string& versionTag)
{
    if (!fileExists)
        return LoadDecision::FirstRun;
    // Only a tag beginning with "1.9" is current; an empty or shorter tag, or the pending tag
    // "9999", leads to Upgrade.
    return versionTag.compare(0, 3, "1.9") == 0 ? LoadDecision::Current : LoadDecision::Upgrade;
}

bool MustSaveBeforeClosing(const std::string& versionTag, bool fileExists)
{
    return versionTag == kUpgradePending || !fileExists;
}

bool OpeningFindsTamperedFile(const AppSettings& s, bool fileExists)
{
    return s.VersionTag != kUpgradePending && s.PicturesLocation.empty() && fileExists;
}

std::string PicturesFolderFromBrowse(const std::string& chosenFolder)
{
    // "C:\" gives "C:\SNAPWELL\" and "C:\Data" gives "C:\Data\SNAPWELL\"; the test avoids a
    // doubled backslash.
    if (!chosenFolder.empty() && chosenFolder.back() == '\\')
        return chosenFolder + "SNAPWELL\\";
    return chosenFolder + "\\SNAPWELL\\";
}

std::string settings_text::InvalidLocation(const std::string& folder)
{
    return "SNAPWELL Picture Location (" + folder + ") is Invalid. Please Choose Another Location.";
}

}  // namespace snapwell
