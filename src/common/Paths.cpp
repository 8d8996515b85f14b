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
    std::string first = path.substr(0, pos + 1);
    path.erase(0, pos + 1);
    return first;
}

std::vector<std::string> MakeFolderPathSteps(const std::string& input)
{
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

std::string FirstChars(const std::string& text, std::size_t n)
{
    const auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    std::size_t i = 0;
    for (std::size_t taken = 0; i < text.size() && taken < n; ++taken) {
        ++i;
        while (i < text.size() && continuation(static_cast<unsigned char>(text[i])))
            ++i;
    }
    return text.substr(0, i);
}

std::string LastChars(const std::string& text, std::size_t n)
{
    return text.size() <= n ? text : text.substr(text.size() - n);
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

bool WildMatch(const char* p, const char* pe, const char* s, const char* se)
{
    // Iterative glob with backtracking on the last "*".
    const char* star = nullptr;
    const char* resume = nullptr;
    while (s != se) {
        if (p != pe && (*p == '?' || ToLowerAscii(std::string(1, *p)) == ToLowerAscii(std::string(1, *s)))) {
            ++p;
            ++s;
        } else if (p != pe && *p == '*') {
            star = p++;
            resume = s;
        } else if (star) {
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    while (p != pe && *p == '*')
        ++p;
    return p == pe;
}

}  // namespace

bool MatchesPatterns(const std::string& name, const std::string& patterns)
{
    std::size_t start = 0;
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
            if (pat == "*.*" || pat == "*")
                return true;
            // "*." plus extension also matches "name" without a dot when the
            // extension part is "*"; otherwise plain glob.
            if (WildMatch(pat.data(), pat.data() + pat.size(), name.data(), name.data() + name.size()))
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
    if (f.size() > 3 && f.back() == '\\')
        f.pop_back();
    const auto pos = f.rfind('\\');
    if (pos == std::string::npos)
        return AddBackslash(f);
    return f.substr(0, pos + 1);
}

}  // namespace snapwell
