#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/Error.h"
#include "common/PathKinds.h"

// Program paths in Windows form ("C:\Pics\") <-> host paths ("/home/ann/Pics/").
// Default map: C: = home folder, Z: = "/", A: = the camera medium
// ($SNAPWELL_FLOPPY, else the most recently attached removable volume or
// desktop camera mount; further ones get B:, D:, E:, ...).
// $SNAPWELL_DRIVES ("A=/path;C=/home/ann;D=/mnt/data") replaces the whole map.
namespace snapwell {

// Where camera media are looked for; tests point these at fake folders.
struct MediaSources {
    std::string sysRoot = "/sys";              // holds block/<disk>/removable
    std::optional<std::string> mountTable;     // text of /proc/self/mounts; unset: read it
    std::string gvfsFolder;                    // "": /run/user/<uid>/gvfs
};

// A removable volume or a camera/phone mount of the desktop.
struct CameraMedium {
    std::string root;        // host folder the drive letter maps to
    std::string label;       // volume label or device name, for the window
    std::int64_t attached = 0;  // seconds since the epoch; larger = attached later
};

class Drives {
public:
    Drives() = default;
    explicit Drives(std::map<char, std::string> roots);  // letters upper case, roots host folders

    // The map of this environment (reads $SNAPWELL_DRIVES, $SNAPWELL_FLOPPY,
    // $HOME and the mount table). Re-evaluate to pick up a newly inserted card.
    static Drives FromEnvironment(const MediaSources& sources = {});
    // The camera media found, most recently attached first. Fixed disks are
    // never among them, wherever they are mounted.
    static std::vector<CameraMedium> FindCameraMedia(const MediaSources& sources = {});
    // Letters given to camera media in order: A, B, then D..Y (C and Z are taken).
    static std::vector<char> MediumLetters();
    // A map made by FromEnvironment is made again (a medium inserted since);
    // any other map is returned unchanged.
    Drives Rescan() const;

    // Drive letters of the map, in order ('A', 'C', 'Z', ...).
    std::vector<char> Letters() const;
    // Host root of a letter, empty when unmapped.
    std::string Root(char letter) const;
    // Mapped and the root folder exists.
    bool IsReady(char letter) const;
    // Text for a drive list: "a: [camera: EOS_DIGITAL]", "c: [ann]", "z: [/]".
    std::string Label(char letter) const;
    // Letters that map a camera medium, default (most recent) first.
    std::vector<char> MediumDrives() const;
    // The medium's name for the window ("EOS_DIGITAL"); "" when the letter is no medium.
    std::string MediumName(char letter) const;

    // "C:\Pics\a.jpg" -> "/home/ann/Pics/a.jpg". Accepts "/" too; "." and ".."
    // parts are kept as text. Error 71 for an unmapped letter or a missing
    // root, 52 for a path without a drive ("Pics\a.jpg").
    Result<HostPath> ToHost(const ProgramPath& programPath) const;

    // "/home/ann/Pics" -> "C:\Pics" (the drive with the longest matching root;
    // a folder keeps a trailing backslash only when given with a trailing "/"
    // or when it is a root: "C:\"). Empty when no drive covers the path or a
    // name holds a backslash.
    std::optional<ProgramPath> ToProgram(const HostPath& hostPath) const;

private:
    std::map<char, std::string> m_roots;
    std::map<char, std::string> m_mediumNames;
    MediaSources m_sources;
    bool m_fromEnvironment = false;
};

}  // namespace snapwell
