#pragma once

#include <string>
#include <vector>

// Program paths keep the Windows form ("C:\Pics\Trip\"); these helpers work
// on that text only. platform/Drives maps them to host paths.
namespace snapwell {

// "\" appended unless the text already ends with one ("" -> "\").
std::string AddBackslash(const std::string& folder);

// Folder and name with exactly one "\" between ("C:\Pics" + "a.jpg" ->
// "C:\Pics\a.jpg"; "C:\" + "a.jpg" -> "C:\a.jpg").
std::string JoinPath(const std::string& folder, const std::string& name);

// Leading part up to and including the first separator; `path` keeps the rest.
// A path without the separator is a caller error: throws ErrorException(5).
std::string SplitFirstPart(std::string& path, char separator);

// The folders MakeFolderPath creates, in order: "D:\Pics\Trip" ->
// {"D:\Pics\", "D:\Pics\Trip\"}; a drive root alone gives none.
std::vector<std::string> MakeFolderPathSteps(const std::string& path);

// Characters are code points of UTF-8 text; a byte that is no valid
// start (a name written in another encoding) counts as one character, so
// no cut ever lands inside a character.

// Number of characters.
std::size_t CharCount(const std::string& text);

// First `n` characters (or the whole text when shorter).
std::string FirstChars(const std::string& text, std::size_t n);

// Last `n` characters (or the whole text when shorter).
std::string LastChars(const std::string& text, std::size_t n);

// The text split into its characters, each as its UTF-8 bytes.
std::vector<std::string> SplitChars(const std::string& text);

// What is wrong with a name the user typed for a file or folder: a name
// must stay inside its folder and be shown as typed.
enum class NameProblem {
    None,
    Separator,         // "/" or "\"
    ControlCharacter,  // below 0x20, or 0x7F
    DotName,           // "." or ".."
    Empty,
};
NameProblem CheckTypedName(const std::string& name);
// The message that tells the user why the name was refused.
std::string NameProblemText(NameProblem problem);

// ASCII-only case helpers (names on disk are compared as the Parts say).
std::string ToLowerAscii(std::string text);
std::string ToUpperAscii(std::string text);
bool EqualsNoCase(const std::string& a, const std::string& b);

// Pattern match of one name against "*.jpg;*.mpg" (parts by ";", "*" and
// "?" wildcards, without regard to ASCII case). "*.*" matches every name,
// also one without a dot, as users of drive-letter paths expect.
bool MatchesPatterns(const std::string& name, const std::string& patterns);

// The form a folder list gives a folder: "c:" -> "C:\", "C:/Pics\\" ->
// "C:\Pics" (no trailing backslash except at a root, drive letter upper case).
std::string NormaliseFolderText(std::string folder);

// Parent folder of a program path ("C:\a\b\" or "C:\a\b" -> "C:\a\";
// a root stays the root).
std::string ParentFolder(const std::string& folder);

}  // namespace snapwell
