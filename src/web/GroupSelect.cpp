/*
 * Pure selection helpers for a list of names: ToggleAll switches between all and none,
 * GroupAccuracyFromText turns the box's text into a prefix length, and SelectGroup selects the
 * names that share the first selected name's prefix of that length.
 */
#include "web/GroupSelect.h"

#include <algorithm>
#include <climits>

namespace snapwell {

namespace {

// The first n UTF-8 characters of s, lower-cased (ASCII letters only).
std::string LowerPrefix(std::string_view s, int n)
{
    std::string out;
    int chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        const bool continuation = (c & 0xC0) == 0x80;
        // A new character starts at every byte that is not 10xxxxxx, and the loop stops at the
        // (n+1)-th one, so the n-th character keeps its trailing bytes: "Äb" with n 1 gives both
        // bytes of "Ä".
        if (!continuation) {
            if (chars == n)
                break;
            ++chars;
        }
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    }
    return out;
}

}  // namespace

std::vector<bool> ToggleAll(const std::vector<bool>& selected)
{
    // An empty list stays empty.
    const bool any = std::find(selected.begin(), selected.end(), true) != selected.end();
    return std::vector<bool>(selected.size(), !any);
}

int GroupAccuracyFromText(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.empty())
        return 0;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        // Clamped at INT_MAX, so "99999999999" gives 2147483647 and never overflows.
        value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    }
    return static_cast<int>(value);
}

std::vector<bool> SelectGroup(const std::vector<std::string>& names, const std::vector<bool>& selected,
                              int accuracy)
{
    const auto first = std::find(selected.begin(), selected.end(), true);
    if (accuracy <= 0 || first == selected.end())
        return selected;
    const auto firstIndex = static_cast<std::size_t>(first - selected.begin());
    if (firstIndex >= names.size())
        return selected;
    // Example: names "IMG_1", "img_2", "DSC_3", the second selected, accuracy 4: the prefix is
    // "img_", so the first two end selected.
    const std::string prefix = LowerPrefix(names[firstIndex], accuracy);
    std::vector<bool> out(names.size(), false);
    for (std::size_t i = 0; i < names.size(); ++i)
        out[i] = LowerPrefix(names[i], accuracy) == prefix;
    return out;
}

}  // namespace snapwell
