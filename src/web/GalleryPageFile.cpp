#include "web/GalleryPageFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <fcntl.h>
#include <unistd.h>

#include "common/ErrorNumbers.h"
#include "platform/FileSystem.h"

namespace snapwell {

namespace {

Error FromErrno(const std::string& what, int e = errno)
{
    return Error{err::FromErrno(e), what + ": " + std::strerror(e)};
}

Error WriteAllAndSync(int fd, const std::string& bytes, const std::string& what)
{
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return FromErrno(what, n == 0 ? ENOSPC : errno);
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // A full disk may only show when the data is flushed.
    if (::fsync(fd) != 0 && errno != EINVAL)
        return FromErrno(what);
    return {};
}

}  // namespace

std::vector<std::string> FolderEntryNames(const FileSystem& fs, const std::string& folder)
{
    ListFilter every;
    every.hidden = every.system = every.folders = true;
    every.sorted = false;
    std::vector<std::string> names;
    if (auto entries = fs.List(folder, "*.*", every)) {
        for (DirEntry& e : entries.value())
            names.push_back(std::move(e.name));
    }
    return names;
}

Error WriteGalleryPage(const FileSystem& fs, const GalleryRequest& request, const PageContext& context)
{
    const auto host = fs.drives().ToHost(GalleryPagePath(request));
    if (!host)
        return host.error();
    GalleryRequest named = request;
    named.FolderNames = FolderEntryNames(fs, request.PicturesFolder);
    const std::string page = GalleryPageText(named, context);

    // Written beside the page and moved over it, so a failed write never
    // leaves a truncated page where the old one was.
    const std::string& pagePath = host->str();
    const auto slash = pagePath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : pagePath.substr(0, slash);
    // Created exclusively with the usual mode (the umask applies), as the
    // page itself would be: it is for everyone to read.
    std::random_device random;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        temporary = folder + "/.snapwell-page-" + suffix;
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return FromErrno(pagePath);  // the folder is missing or not writable
    Error e = WriteAllAndSync(fd, page, pagePath);
    if (::close(fd) != 0 && !e)
        e = FromErrno(pagePath);
    if (!e && ::rename(temporary.c_str(), pagePath.c_str()) != 0)
        e = FromErrno(pagePath);
    if (e) {
        ::unlink(temporary.c_str());
        return e;
    }
    // The rename is durable once the folder is synced.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace snapwell
