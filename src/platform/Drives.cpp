#include "platform/Drives.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "common/ErrorNumbers.h"
#include "common/Paths.h"

namespace fs = std::filesystem;

namespace snapwell {

namespace {

std::string TrimSlashes(std::string root)
{
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

bool IsPictureName(const std::string& name)
{
    return MatchesPatterns(name, "*.jpg;*.jpeg;*.mpg;*.gif;*.bmp;*.png;*.411");
}

bool HoldsPicture(const fs::path& dir)
{
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && IsPictureName(it->path().filename().string()))
            return true;
    }
    return false;
}

// A camera card: pictures in the root, or in the first DCIM folder that has them.
std::string CameraFolder(const std::string& mountPoint)
{
    if (HoldsPicture(mountPoint))
        return mountPoint;
    std::error_code ec;
    const fs::path dcim = fs::path(mountPoint) / "DCIM";
    if (!fs::is_directory(dcim, ec))
        return mountPoint;
    std::vector<fs::path> subs;
    for (fs::directory_iterator it(dcim, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec))
            subs.push_back(it->path());
    std::sort(subs.begin(), subs.end());
    for (const auto& s : subs)
        if (HoldsPicture(s))
            return s.string();
    return mountPoint;
}

// Unescape the octal escapes of /proc/self/mounts ("\040" = space).
std::string UnescapeMount(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size()) {
            const std::string oct = s.substr(i + 1, 3);
            if (oct.size() == 3 && std::all_of(oct.begin(), oct.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                out += static_cast<char>(std::stoi(oct, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// The first mounted removable volume (USB floppy, card reader, camera).
std::string FirstRemovableMount()
{
    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream in(line);
        std::string device, mountPoint;
        in >> device >> mountPoint;
        if (device.rfind("/dev/", 0) != 0)
            continue;
        mountPoint = UnescapeMount(mountPoint);
        std::error_code ec;
        const fs::path dev = fs::canonical(device, ec);
        if (ec)
            continue;
        // /sys/class/block/<name>/removable (partition: the parent disk's).
        const std::string name = dev.filename().string();
        fs::path sys = fs::path("/sys/class/block") / name;
        fs::path removable = sys / "removable";
        if (!fs::exists(removable, ec))
            removable = fs::canonical(sys, ec).parent_path() / "removable";
        std::ifstream r(removable);
        char flag = '0';
        if (r >> flag && flag == '1')
            return mountPoint;
        // Mounts under the desktop's media folders count as removable too.
        if (mountPoint.rfind("/media/", 0) == 0 || mountPoint.rfind("/run/media/", 0) == 0)
            return mountPoint;
    }
    return {};
}

}  // namespace

Drives::Drives(std::map<char, std::string> roots)
{
    for (auto& [letter, root] : roots) {
        const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        if (up >= 'A' && up <= 'Z' && !root.empty())
            m_roots[up] = TrimSlashes(root);
    }
}

Drives Drives::FromEnvironment()
{
    std::map<char, std::string> map;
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
    if (const char* floppy = std::getenv("SNAPWELL_FLOPPY"); floppy && *floppy) {
        map['A'] = floppy;
    } else {
        const std::string mount = FirstRemovableMount();
        if (!mount.empty())
            map['A'] = CameraFolder(mount);
    }
    Drives d(map);
    d.m_fromEnvironment = true;
    return d;
}

Drives Drives::Rescan() const
{
    return m_fromEnvironment ? FromEnvironment() : *this;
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
    return ::stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Drives::Label(char letter) const
{
    const char low = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    std::string root = Root(letter);
    std::string name = root == "/" ? "/" : fs::path(root).filename().string();
    if (std::toupper(static_cast<unsigned char>(letter)) == 'A' && !root.empty())
        name = "camera: " + name;
    return std::string(1, low) + ": [" + name + "]";
}

Result<std::string> Drives::ToHost(const std::string& programPath) const
{
    if (programPath.size() < 2 || programPath[1] != ':' || !std::isalpha(static_cast<unsigned char>(programPath[0])))
        return Error{err::kBadFileName, "no drive in " + programPath};
    const char letter = programPath[0];
    if (!IsReady(letter))
        return Error{err::kDiskNotReady, std::string(1, letter) + ": not ready"};
    std::string rest = programPath.substr(2);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    while (!rest.empty() && rest.front() == '/')
        rest.erase(0, 1);
    std::string root = Root(letter);
    if (rest.empty())
        return root == "/" ? root : root + "/";
    return root == "/" ? "/" + rest : root + "/" + rest;
}

std::optional<std::string> Drives::ToProgram(const std::string& hostPath) const
{
    if (hostPath.empty() || hostPath.front() != '/')
        return std::nullopt;
    const bool trailing = hostPath.size() > 1 && hostPath.back() == '/';
    std::string path = TrimSlashes(hostPath);
    char best = 0;
    std::size_t bestLen = 0;
    for (const auto& [letter, root] : m_roots) {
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
    if (rest.find('\\') != std::string::npos)
        return std::nullopt;
    while (!rest.empty() && rest.front() == '/')
        rest.erase(0, 1);
    std::replace(rest.begin(), rest.end(), '/', '\\');
    std::string out = std::string(1, best) + ":\\" + rest;
    if (trailing && !rest.empty())
        out += '\\';
    return out;
}

}  // namespace snapwell
