/*
 * Provides the libcurl callbacks the FTP and SFTP clients share. The open and close socket
 * callbacks record every socket of a session in its CurlSessionShared under socketsMutex, so Abort
 * from any thread can shut them all down. The progress callback turns a cancel, or a false from
 * the caller's progress function, into an aborted transfer. The read and write callbacks move data
 * between libcurl and a FILE or a string.
 */
#include "web/CurlShared.h"

#include <sys/socket.h>
#include <unistd.h>

namespace snapwell {

void CurlSessionShared::Abort()
{
    // Holding the same mutex as CurlOpenSocket means every socket is either opened before the
    // abort and shut down here, or refused afterwards.
    std::lock_guard<std::mutex> lock(socketsMutex);
    aborted = true;
    // shutdown leaves the descriptor open, and libcurl later closes it through CurlCloseSocket.
    for (const curl_socket_t fd : sockets)
        ::shutdown(fd, SHUT_RDWR);
}

curl_socket_t CurlOpenSocket(void* user, curlsocktype, curl_sockaddr* address)
{
    auto* shared = static_cast<CurlSessionShared*>(user);
    std::lock_guard<std::mutex> lock(shared->socketsMutex);
    if (shared->aborted)
        return CURL_SOCKET_BAD;
    // SOCK_CLOEXEC keeps the socket from being inherited across exec by a child process.
    const curl_socket_t fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd != CURL_SOCKET_BAD)
        shared->sockets.insert(fd);
    return fd;
}

int CurlCloseSocket(void* user, curl_socket_t fd)
{
    auto* shared = static_cast<CurlSessionShared*>(user);
    {
        std::lock_guard<std::mutex> lock(shared->socketsMutex);
        shared->sockets.erase(fd);
    }
    // Bytes the server sent that nobody read (TLS 1.3 session tickets on an
    // FTP upload's data connection: libcurl never reads there) would turn the
    // close into a reset, and the server would lose the end of the file.
    char discard[4096];
    // Reads at most 64 times 4096 bytes without blocking, and stops at the first read that returns
    // nothing or fails.
    for (int i = 0; i < 64 && ::recv(fd, discard, sizeof discard, MSG_DONTWAIT) > 0; ++i) {
    }
    return ::close(fd);
}

int CurlOnProgress(void* user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow)
{
    const auto* t = static_cast<const CurlTransfer*>(user);
    if (t->shared->Cancelled())
        return 1;
    // Reports only when the upload size is known; a nonzero return makes libcurl abort the
    // transfer.
    if (t->progress && *t->progress && ultotal > 0 &&
        !(*t->progress)(static_cast<std::uint64_t>(ulnow), static_cast<std::uint64_t>(ultotal)))
        return 1;
    return 0;
}

size_t CurlReadFile(char* buffer, size_t size, size_t count, void* user)
{
    auto* f = static_cast<std::FILE*>(user);
    const std::size_t n = std::fread(buffer, 1, size * count, f);
    // A zero count without an error is the end of the file and is returned as 0; a read error
    // aborts the transfer.
    if (n == 0 && std::ferror(f))
        return CURL_READFUNC_ABORT;
    return n;
}

size_t CurlWriteString(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void CurlGlobalInit()
{
    static std::once_flag once;
    // The global init runs once per process, whichever thread calls first.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string CurlEscape(CURL* curl, const std::string& name)
{
    char* e = curl_easy_escape(curl, name.data(), static_cast<int>(name.size()));
    // A null result from curl_easy_escape gives an empty string.
    std::string out = e ? e : "";
    curl_free(e);
    return out;
}

}  // namespace snapwell
