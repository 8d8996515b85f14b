/*
 * Writes the gallery page text to the host path the drive mapping gives for the request's page
 * path, creating or emptying the file first. Short and interrupted writes are looped over, then
 * the file is synced and closed. Each failure comes back as an Error with the program's error
 * number and the system's message.
 */
#include "platform/GalleryPageFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "common/ErrorNumbers.h"
#include "platform/FileSystem.h"

namespace snapwell {

namespace {

Error FromErrno(const std::string& what)
{
    // errno is saved first, because strerror and building the message may change it.
    const int e = errno;
    return Error{err::FromErrno(e), what + ": " + std::strerror(e)};
}

}  // namespace

Error WriteGalleryPage(const FileSystem& fs, const GalleryRequest& request, const PageContext& context)
{
    const auto host = fs.drives().ToHost(GalleryPagePath(request));
    if (!host)
        return host.error();
    const std::string page = GalleryPageText(request, context);

    const int fd = ::open(host->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return FromErrno(*host);
    const char* data = page.data();
    std::size_t left = page.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        // A write interrupted by a signal is simply tried again with the same bytes.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that moves no bytes sets no errno, so it is reported as a full disk.
            if (n == 0)
                errno = ENOSPC;
            Error e = FromErrno(*host);
            ::close(fd);
            return e;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // A full disk may only show when the data is flushed.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        Error e = FromErrno(*host);
        ::close(fd);
        return e;
    }
    // Close can still report a write error held back until now, so its result is checked too.
    if (::close(fd) != 0)
        return FromErrno(*host);
    return {};
}

}  // namespace snapwell
