/*
 * Works on program-path text with backslash separators. It joins and splits paths, lists the
 * folder steps to create, and checks names the user typed. Counting, cutting and wildcard matching
 * all step through text by UTF-8 character via CharLength, so a multi-byte character is never
 * split. Case rules are ASCII-only, so bytes of non-ASCII characters are compared exactly.
 */
#include "common/Paths.h"

#include <algorithm>

#include "common/Error.h"
#include "common/ErrorNumbers.h"

namespace snapwell {

std::string AddBackslash(const std::string& folder)
{
    if (!folder.empty() && folder.back() == '\\')
        return folder;
    return folder + '\\';
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    return AddBackslash(folder) + name;
}

std::string SplitFirstPart(std::string& path, char separator)
{
    const auto pos = path.find(separator);
    if (pos == std::string::npos)
        throw ErrorException(err::kInvalidCall, "separator missing");
    // The separator stays with the first part: "C:\Pics\" returns "C:\" and leaves "Pics\" in
    // path.
    std::string first = path.substr(0, pos + 1);
    path.erase(0, pos + 1);
    return first;
}

std::vector<std::string> MakeFolderPathSteps(const std::string& input)
{
    // The trailing backslash means every remaining part ends in a separator, so the SplitFirstPart
    // calls below never throw. Worked example: "D:\Pics\Trip" becomes drive "D:\" with parts
    // "Pics\" and "Trip\". The drive is glued to the first part, giving steps "D:\Pics\" and
    // "D:\Pics\Trip\". "D:" alone leaves nothing after the drive, so it gives no steps.
    std::string path = AddBackslash(input);
    std::string drive;
    if (path.find(':') != std::string::npos)
        drive = SplitFirstPart(path, '\\');
    std::vector<std::string> parts;
    while (!path.empty()) {
        std::string part = SplitFirstPart(path, '\\');
        if (parts.empty())
            part = drive + part;
        parts.push_back(part);
    }
    std::vector<std::string> steps;
    std::string acc;
    for (const auto& part : parts) {
        acc += part;
        steps.push_back(acc);
    }
    return steps;
}

namespace {

// Length in bytes of the character starting at text[i]: a well-formed
// UTF-8 sequence, or 1 for any byte that does not start one.
std::size_t CharLength(const std::string& text, std::size_t i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t len = 1;
    unsigned char min2 = 0x80, max2 = 0xBF;  // allowed range of the second byte
    // The second-byte limits for E0, ED, F0 and F4 follow the UTF-8 standard, ruling out overlong
    // forms, surrogates and values above U+10FFFF. Lone continuation bytes and C0, C1, F5..FF fall
    // to the else branch as one-byte characters.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0)
            min2 = 0xA0;
        else if (c == 0xED)
            max2 = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0)
            min2 = 0x90;
        else if (c == 0xF4)
            max2 = 0x8F;
    } else {
        return 1;
    }
    // A sequence cut off by the end of the text counts as single bytes.
    if (i + len > text.size())
        return 1;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        const unsigned char lo = k == 1 ? min2 : 0x80;
        const unsigned char hi = k == 1 ? max2 : 0xBF;
        if (b < lo || b > hi)
            return 1;
    }
    return len;
}

// Byte offset where each character starts.
std::vector<std::size_t> CharStarts(const std::string& text)
{
    std::vector<std::size_t> starts;
    // For "aé" (the é is the two bytes C3 A9), the starts are {0, 1}, so the text has 2
    // characters.
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i))
        starts.push_back(i);
    return starts;
}

}  // namespace

std::size_t CharCount(const std::string& text)
{
    return CharStarts(text).size();
}

std::string FirstChars(const std::string& text, std::size_t n)
{
    const auto starts = CharStarts(text);
    // For "aéb" with n = 2, the starts are {0, 1, 3}, so the cut at byte 3 keeps "aé".
    return n >= starts.size() ? text : text.substr(0, starts[n]);
}

std::string LastChars(const std::string& text, std::size_t n)
{
    const auto starts = CharStarts(text);
    // For "aéb" with n = 2, the cut begins at starts[1] = 1, giving "éb".
    return n >= starts.size() ? text : text.substr(starts[starts.size() - n]);
}

std::vector<std::string> SplitChars(const std::string& text)
{
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = CharLength(text, i);
        chars.push_back(text.substr(i, len));
        i += len;
    }
    return chars;
}

NameProblem CheckTypedName(const std::string& name)
{
    if (name.empty())
        return NameProblem::Empty;
    if (name == "." || name == "..")
        return NameProblem::DotName;
    // Checking byte by byte is enough, because every byte of a multi-byte UTF-8 character is 0x80
    // or above and passes. The first bad byte decides which problem is returned.
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '/' || c == '\\')
            return NameProblem::Separator;
        if (c < 0x20 || c == 0x7F)
            return NameProblem::ControlCharacter;
    }
    return NameProblem::None;
}

std::string NameProblemText(NameProblem problem)
{
    switch (problem) {
    case NameProblem::None: return {};
    case NameProblem::Separator: return "A name cannot contain \"/\" or \"\\\". Please type the name again.";
    case NameProblem::ControlCharacter: return "A name cannot contain control characters. Please type the name again.";
    case NameProblem::DotName: return "\".\" and \"..\" cannot be used as a name. Please type another name.";
    case NameProblem::Empty: return "Please type a name.";
    }
    // This is reached only for values outside the enum.
    return {};
}

std::string ToLowerAscii(std::string text)
{
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string ToUpperAscii(std::string text)
{
    for (auto& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    return ToLowerAscii(a) == ToLowerAscii(b);
}

namespace {

// Iterative glob over characters ("?" is one character, not one byte),
// with backtracking on the last "*".
bool WildMatch(const std::string* p, const std::string* pe, const std::string* s, const std::string* se)
{
    const std::string* star = nullptr;
    const std::string* resume = nullptr;
    while (s != se) {
        // Each pattern element is one whole character, and "?" matches any one of them. Both sides
        // are lowered per character, so "JPG" matches "jpg".
        if (p != pe && (*p == "?" || ToLowerAscii(*p) == ToLowerAscii(*s))) {
            ++p;
            ++s;
        } else if (p != pe && *p == "*") {
            star = p++;
            resume = s;
        } else if (star) {
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "abc*" matches "abc".
    while (p != pe && *p == "*")
        ++p;
    return p == pe;
}

}  // namespace

bool MatchesPatterns(const std::string& name, const std::string& patterns)
{
    const std::vector<std::string> nameChars = SplitChars(name);
    std::size_t start = 0;
    // Using <= also visits the part after the last ";", so "a;" is tried as "a" and then an empty
    // part. Empty parts are skipped, so an empty pattern list matches nothing. Example:
    // "photo.JPG" against " *.mpg ; *.jpg" matches on the second, trimmed part.
    while (start <= patterns.size()) {
        auto end = patterns.find(';', start);
        if (end == std::string::npos)
            end = patterns.size();
        std::string pat = patterns.substr(start, end - start);
        // trim blanks around a part
        const auto b = pat.find_first_not_of(" \t");
        const auto e = pat.find_last_not_of(" \t");
        pat = b == std::string::npos ? std::string() : pat.substr(b, e - b + 1);
        if (!pat.empty()) {
            // These two are accepted before any matching, so a name without a dot such as "README"
            // still matches "*.*".
            if (pat == "*.*" || pat == "*")
                return true;
            // "*." plus extension also matches "name" without a dot when the
            // extension part is "*"; otherwise plain glob.
            const std::vector<std::string> patChars = SplitChars(pat);
            if (WildMatch(patChars.data(), patChars.data() + patChars.size(), nameChars.data(),
                          nameChars.data() + nameChars.size()))
                return true;
        }
        start = end + 1;
    }
    return false;
}

std::string NormaliseFolderText(std::string p)
{
    const auto b = p.find_first_not_of(" \t");
    const auto e = p.find_last_not_of(" \t");
    p = b == std::string::npos ? std::string() : p.substr(b, e - b + 1);
    // Worked example: "c:/Pics//" becomes "c:\Pics\\", then "C:\Pics\\", and finally "C:\Pics"
    // after the trailing loop. The limit of 3 keeps a root such as "C:\" whole.
    std::replace(p.begin(), p.end(), '/', '\\');
    if (p.size() >= 2 && p[1] == ':')
        p[0] = ToUpperAscii(p.substr(0, 1))[0];
    if (p.size() == 2 && p[1] == ':')
        return p + '\\';
    while (p.size() > 3 && p.back() == '\\')
        p.pop_back();
    return p;
}

std::string ParentFolder(const std::string& folder)
{
    std::string f = folder;
    // Only one trailing backslash is dropped, and a three-character root such as "C:\" is left
    // alone. So "C:\a\b\" gives "C:\a\", and "C:\" finds its backslash at 2 and stays "C:\".
    if (f.size() > 3 && f.back() == '\\')
        f.pop_back();
    const auto pos = f.rfind('\\');
    // With no backslash, the text itself is returned as a folder: "C:" gives "C:\".
    if (pos == std::string::npos)
        return AddBackslash(f);
    return f.substr(0, pos + 1);
}

}  // namespace snapwell
