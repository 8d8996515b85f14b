#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/Error.h"

// Program paths in Windows form ("C:\Pics\") <-> host paths ("/home/ann/Pics/").
// Default map: C: = home folder, Z: = "/", A: = the camera medium
// ($SNAPWELL_FLOPPY, else the first mounted removable volume, or its first
// picture folder under DCIM when its root holds no picture).
// $SNAPWELL_DRIVES ("A=/path;C=/home/ann;D=/mnt/data") replaces the whole map.
namespace snapwell {

class Drives {
public:
    Drives() = default;
    explicit Drives(std::map<char, std::string> roots);  // letters upper case, roots host folders

    // The map of this environment (reads $SNAPWELL_DRIVES, $SNAPWELL_FLOPPY,
    // $HOME and the mount table). Re-evaluate to pick up a newly inserted card.
    static Drives FromEnvironment();
    // A map made by FromEnvironment is made again (a medium inserted since);
    // any other map is returned unchanged.
    Drives Rescan() const;

    // Drive letters of the map, in order ('A', 'C', 'Z', ...).
    std::vector<char> Letters() const;
    // Host root of a letter, empty when unmapped.
    std::string Root(char letter) const;
    // Mapped and the root folder exists.
    bool IsReady(char letter) const;
    // Text for a drive list: "a: [floppy]", "c: [ann]", "z: [/]".
    std::string Label(char letter) const;

    // "C:\Pics\a.jpg" -> "/home/ann/Pics/a.jpg". Accepts "/" too; "." and ".."
    // parts are kept as text. Error 71 for an unmapped letter or a missing
    // root, 52 for a path without a drive ("Pics\a.jpg").
    Result<std::string> ToHost(const std::string& programPath) const;

    // "/home/ann/Pics" -> "C:\Pics" (the drive with the longest matching root;
    // a folder keeps a trailing backslash only when given with a trailing "/"
    // or when it is a root: "C:\"). Empty when no drive covers the path or a
    // name holds a backslash.
    std::optional<std::string> ToProgram(const std::string& hostPath) const;

private:
    std::map<char, std::string> m_roots;
    bool m_fromEnvironment = false;
};

}  // namespace snapwell
