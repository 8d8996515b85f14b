#pragma once

#include <string>
#include <string_view>
#include <vector>

// Selection rules of the FTP maintenance list: everything or nothing, and
// groups of names that start alike.
namespace snapwell {

// "+/- All": with any entry selected, nothing is; otherwise everything is.
std::vector<bool> ToggleAll(const std::vector<bool>& selected);

// The accuracy box's text as a number: a whole number of decimal digits
// (blanks around it allowed); anything else, negative numbers included, is 0.
int GroupAccuracyFromText(std::string_view text);

// "+ Group": the prefix is the first `accuracy` characters of the first
// selected name, lower case; every name whose first `accuracy` characters
// equal it regardless of case is selected, every other one deselected.
// With nothing selected or accuracy 0 the selection comes back unchanged.
// Characters are UTF-8 characters; only ASCII letters fold.
std::vector<bool> SelectGroup(const std::vector<std::string>& names, const std::vector<bool>& selected,
                              int accuracy);

}  // namespace snapwell
