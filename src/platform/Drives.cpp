/*
 * Maps the drive letters of program paths ("C:\...") to host folders and back. The map comes from
 * the SNAPWELL_DRIVES variable, or else from HOME as C, "/" as Z and the removable or camera media
 * found in the mount table, /sys/block and the desktop's gvfs folder. Media are ordered with the
 * most recently attached first and given the letters A, B, D onwards. ToHost and ToProgram
 * translate paths using the longest matching root. Rescan repeats the detection for a map that
 * came from the environment.
 */
#include "platform/Drives.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "common/ErrorNumbers.h"
#include "common/Paths.h"

namespace fs = std::filesystem;

namespace snapwell {

namespace {

std::string TrimSlashes(std::string root)
{
    // A lone "/" is kept so the filesystem root stays a usable root; "/media/cam//" becomes
    // "/media/cam".
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

// Unescape the octal escapes of /proc/self/mounts ("\040" = space).
std::string UnescapeMount(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The three octal digits must all lie inside the string; a backslash not followed by three
        // octal digits is copied as it is.
        if (s[i] == '\\' && i + 3 < s.size()) {
            const std::string oct = s.substr(i + 1, 3);
            if (std::all_of(oct.begin(), oct.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                out += static_cast<char>(std::stoi(oct, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::string ReadFirstWord(const fs::path& file)
{
    // A missing or unreadable file leaves the word empty, which the callers treat as no match.
    std::ifstream in(file);
    std::string word;
    in >> word;
    return word;
}

std::int64_t ModificationTime(const fs::path& path)
{
    struct stat st {};
    // 0 when stat fails, which puts that medium after every medium with a real time in the
    // most-recent-first order.
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtim.tv_sec) : 0;
}

// The whole disk a block device belongs to ("sdb1" -> "sdb"), "" when unknown.
std::string DiskOf(const fs::path& sysBlock, const std::string& name)
{
    std::error_code ec;
    // A whole disk has its own directory under /sys/block and its partitions are subdirectories of
    // it, so "sdb1" is found inside "sdb".
    if (fs::is_directory(sysBlock / name, ec))
        return name;
    for (fs::directory_iterator it(sysBlock, ec), end; !ec && it != end; it.increment(ec))
        if (fs::is_directory(it->path() / name, ec))
            return it->path().filename().string();
    return {};
}

// Removable by the kernel's word; SD cards in a built-in slot say 0 there
// but name their card type.
bool IsRemovableDisk(const fs::path& sysBlock, const std::string& disk)
{
    if (ReadFirstWord(sysBlock / disk / "removable") == "1")
        return true;
    return disk.rfind("mmcblk", 0) == 0 && ReadFirstWord(sysBlock / disk / "device" / "type") == "SD";
}

std::vector<CameraMedium> RemovableMounts(const MediaSources& sources)
{
    std::string table;
    if (sources.mountTable) {
        // A given mountTable replaces the system's table.
        table = *sources.mountTable;
    } else {
        std::ifstream in("/proc/self/mounts");
        std::ostringstream text;
        text << in.rdbuf();
        table = text.str();
    }
    const fs::path sysBlock = fs::path(sources.sysRoot) / "block";
    std::vector<CameraMedium> out;
    std::vector<std::string> devicesSeen;
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string device, mountPoint;
        in >> device >> mountPoint;
        // Only mounts whose source is a /dev/ device are considered, which leaves out pseudo
        // filesystems such as proc or tmpfs.
        if (device.rfind("/dev/", 0) != 0 || mountPoint.empty())
            continue;
        mountPoint = UnescapeMount(mountPoint);
        if (mountPoint == "/")
            continue;
        std::error_code ec;
        // Resolving links such as /dev/disk/by-uuid/... to the real device name lets it match
        // /sys/block; on failure the text as written is used.
        fs::path dev = fs::canonical(device, ec);
        if (ec)
            dev = device;
        const std::string name = dev.filename().string();
        // A device mounted twice (bind mounts) is one medium.
        if (std::find(devicesSeen.begin(), devicesSeen.end(), name) != devicesSeen.end())
            continue;
        const std::string disk = DiskOf(sysBlock, name);
        if (disk.empty() || !IsRemovableDisk(sysBlock, disk))
            continue;
        // A device is recorded only once it is accepted, so a non-removable device mounted twice
        // is simply checked twice.
        devicesSeen.push_back(name);
        std::string label = fs::path(mountPoint).filename().string();
        // The attach time is the disk's /sys/block entry's modification time. A mount point with
        // an empty last component is labelled by its device name.
        out.push_back({mountPoint, label.empty() ? name : label, ModificationTime(sysBlock / disk)});
    }
    return out;
}

std::string PercentDecode(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // "%20" becomes a space; a '%' without two hex digits after it is copied unchanged.
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Cameras (gphoto2) and phones (mtp) mounted by the desktop. A phone shows
// its storages as folders; the medium is the first one holding DCIM.
std::vector<CameraMedium> DesktopCameraMounts(const MediaSources& sources)
{
    std::string folder = sources.gvfsFolder;
    // Without a configured folder, the current user's gvfs folder is used.
    if (folder.empty())
        folder = "/run/user/" + std::to_string(::getuid()) + "/gvfs";
    std::vector<fs::path> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("gphoto2:", 0) == 0 || name.rfind("mtp:", 0) == 0)
            entries.push_back(it->path());
    }
    // Sorting by name makes the order independent of the directory's own order.
    std::sort(entries.begin(), entries.end());
    std::vector<CameraMedium> out;
    for (const fs::path& entry : entries) {
        fs::path root = entry;
        // The entry itself is used when it holds DCIM or when no storage does. Otherwise the first
        // storage by name that holds DCIM is used.
        if (!fs::is_directory(entry / "DCIM", ec)) {
            std::vector<fs::path> storages;
            for (fs::directory_iterator it(entry, ec), end; !ec && it != end; it.increment(ec))
                if (it->is_directory(ec) && fs::is_directory(it->path() / "DCIM", ec))
                    storages.push_back(it->path());
            std::sort(storages.begin(), storages.end());
            if (!storages.empty())
                root = storages.front();
        }
        std::string name = entry.filename().string();
        const auto host = name.find("host=");
        // The label is the text after "host=", cut at the first comma and percent-decoded:
        // "mtp:host=My%20Phone,x" gives "My Phone". Without "host=" the whole entry name is used.
        std::string label = host == std::string::npos ? name : name.substr(host + 5);
        label = PercentDecode(label.substr(0, label.find(',')));
        out.push_back({root.string(), label, ModificationTime(entry)});
    }
    return out;
}

}  // namespace

Drives::Drives(std::map<char, std::string> roots)
{
    for (auto& [letter, root] : roots) {
        // Letters are stored upper-case; non-letters and empty roots are dropped.
        const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        if (up >= 'A' && up <= 'Z' && !root.empty())
            m_roots[up] = TrimSlashes(root);
    }
}

std::vector<char> Drives::MediumLetters()
{
    // C (home) and Z (root) are left out, since the loop stops before 'Z'. That leaves 24 letters,
    // so at most 24 media get one.
    std::vector<char> out{'A', 'B'};
    for (char c = 'D'; c < 'Z'; ++c)
        out.push_back(c);
    return out;
}

std::vector<CameraMedium> Drives::FindCameraMedia(const MediaSources& sources)
{
    std::vector<CameraMedium> media = RemovableMounts(sources);
    for (auto& m : DesktopCameraMounts(sources))
        media.push_back(std::move(m));
    // Most recent first; on equal times the later one found (mounted later).
    std::reverse(media.begin(), media.end());
    std::stable_sort(media.begin(), media.end(),
                     [](const CameraMedium& a, const CameraMedium& b) { return a.attached > b.attached; });
    return media;
}

Drives Drives::FromEnvironment(const MediaSources& sources)
{
    std::map<char, std::string> map;
    // For example "C=/home/me;d=/mnt/x": items are split at ';', and only those with '=' as the
    // second character are kept, so empty items and the trailing one are skipped. The constructor
    // upper-cases the letters.
    if (const char* spec = std::getenv("SNAPWELL_DRIVES"); spec && *spec) {
        std::string s = spec;
        std::size_t start = 0;
        while (start <= s.size()) {
            auto end = s.find(';', start);
            if (end == std::string::npos)
                end = s.size();
            const std::string item = s.substr(start, end - start);
            const auto eq = item.find('=');
            if (eq == 1)
                map[item[0]] = item.substr(2);
            start = end + 1;
        }
        Drives d(map);
        d.m_fromEnvironment = true;
        return d;
    }
    if (const char* home = std::getenv("HOME"); home && *home)
        map['C'] = home;
    map['Z'] = "/";
    std::map<char, std::string> names;
    // A floppy folder skips media detection and leaves the names empty, so MediumDrives reports
    // only A and MediumName gives A's folder name.
    if (const char* floppy = std::getenv("SNAPWELL_FLOPPY"); floppy && *floppy) {
        map['A'] = floppy;
    } else {
        const std::vector<char> letters = MediumLetters();
        const auto media = FindCameraMedia(sources);
        // The most recent medium gets A, the next B, then D onwards.
        for (std::size_t i = 0; i < media.size() && i < letters.size(); ++i) {
            map[letters[i]] = media[i].root;
            names[letters[i]] = media[i].label;
        }
    }
    Drives d(map);
    d.m_mediumNames = std::move(names);
    d.m_sources = sources;
    d.m_fromEnvironment = true;
    return d;
}

Drives Drives::Rescan() const
{
    // A map built directly from a constructor call is returned unchanged.
    return m_fromEnvironment ? FromEnvironment(m_sources) : *this;
}

std::vector<char> Drives::Letters() const
{
    std::vector<char> out;
    for (const auto& [letter, root] : m_roots)
        out.push_back(letter);
    return out;
}

std::string Drives::Root(char letter) const
{
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    auto it = m_roots.find(up);
    return it == m_roots.end() ? std::string() : it->second;
}

bool Drives::IsReady(char letter) const
{
    const std::string root = Root(letter);
    if (root.empty())
        return false;
    struct stat st {};
    // Ready means the root exists as a directory right now, so a card that has been pulled out
    // becomes not ready.
    return ::stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Drives::Label(char letter) const
{
    const char low = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    const std::string root = Root(letter);
    // For root "/media/me/CARD" on D this gives "d: [CARD]", or "d: [camera: CARD]" when it is a
    // detected medium; root "/" gives "z: [/]".
    std::string name = root == "/" ? "/" : fs::path(root).filename().string();
    const std::string medium = MediumName(letter);
    if (!medium.empty())
        name = "camera: " + medium;
    return std::string(1, low) + ": [" + name + "]";
}

std::vector<char> Drives::MediumDrives() const
{
    std::vector<char> out;
    // With no detected media, only a set A (the floppy case) counts as a medium.
    if (m_mediumNames.empty()) {
        if (m_roots.count('A'))
            out.push_back('A');
        return out;
    }
    for (char letter : MediumLetters())
        if (m_mediumNames.count(letter) && m_roots.count(letter))
            out.push_back(letter);
    return out;
}

std::string Drives::MediumName(char letter) const
{
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (auto it = m_mediumNames.find(up); it != m_mediumNames.end())
        return it->second;
    // A falls back to its folder's name only when no media were detected.
    if (up != 'A' || !m_mediumNames.empty())
        return {};
    const std::string root = Root(up);
    return root.empty() ? std::string() : fs::path(root).filename().string();
}

Result<HostPath> Drives::ToHost(const ProgramPath& program) const
{
    const std::string& programPath = program.str();
    // The path must start with a letter and a colon, such as "C:".
    if (programPath.size() < 2 || programPath[1] != ':' || !std::isalpha(static_cast<unsigned char>(programPath[0])))
        return Error{err::kBadFileName, "no drive in " + programPath};
    const char letter = programPath[0];
    if (!IsReady(letter))
        return Error{err::kDiskNotReady, std::string(1, letter) + ": not ready"};
    std::string rest = programPath.substr(2);
    // With C at "/home/me", "C:\pics\a.jpg" becomes "/home/me/pics/a.jpg" and "C:" alone becomes
    // "/home/me/"; a "/" root gets no doubled slash.
    std::replace(rest.begin(), rest.end(), '\\', '/');
    while (!rest.empty() && rest.front() == '/')
        rest.erase(0, 1);
    std::string root = Root(letter);
    if (rest.empty())
        return HostPath(root == "/" ? root : root + "/");
    return HostPath(root == "/" ? "/" + rest : root + "/" + rest);
}

std::optional<ProgramPath> Drives::ToProgram(const HostPath& host) const
{
    const std::string& hostPath = host.str();
    if (hostPath.empty() || hostPath.front() != '/')
        return std::nullopt;
    const bool trailing = hostPath.size() > 1 && hostPath.back() == '/';
    std::string path = TrimSlashes(hostPath);
    char best = 0;
    std::size_t bestLen = 0;
    for (const auto& [letter, root] : m_roots) {
        // Comparing against root + "/" keeps "/home/meX" from matching "/home/me". Counting "/" as
        // length 0 lets any other covering root win, so with C=/home/me and Z=/ the path
        // "/home/me/x" maps to C.
        const bool covers = root == "/" || path == root || (path.rfind(root + "/", 0) == 0);
        const std::size_t len = root == "/" ? 0 : root.size();
        if (covers && (best == 0 || len > bestLen)) {
            best = letter;
            bestLen = len;
        }
    }
    if (best == 0)
        return std::nullopt;
    std::string rest = path.substr(bestLen);
    // A host name containing a backslash cannot be written as a program path.
    if (rest.find('\\') != std::string::npos)
        return std::nullopt;
    while (!rest.empty() && rest.front() == '/')
        rest.erase(0, 1);
    std::replace(rest.begin(), rest.end(), '/', '\\');
    std::string out = std::string(1, best) + ":\\" + rest;
    // A trailing slash becomes a trailing backslash, as in "/home/me/pics/" giving "C:\pics\". A
    // drive root gives "C:\", which already ends in one.
    if (trailing && !rest.empty())
        out += '\\';
    return out;
}

}  // namespace snapwell
