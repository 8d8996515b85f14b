#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <mutex>
#include <set>
#include <string>

#include <curl/curl.h>

#include "web/FtpClient.h"

// What the FTP and the SFTP client share around libcurl: a session's
// cancel check and open sockets (so an abort from any thread ends a call
// that waits inside libcurl), and the small callbacks both hand to it.
namespace snapwell {

struct CurlSessionShared {
    FtpOptions options;
    std::function<bool()> cancelCheck;
    std::mutex socketsMutex;
    std::set<curl_socket_t> sockets;
    std::atomic<bool> aborted{false};

    bool Cancelled() const { return aborted.load() || (cancelCheck && cancelCheck()); }
    // libcurl may wait for a reply inside one of its calls with no callback
    // of ours in between; a socket shut down under it ends that wait at once.
    void Abort();
};

// CURLOPT_OPENSOCKETFUNCTION / CURLOPT_CLOSESOCKETFUNCTION with a
// CurlSessionShared as their data: every socket of the session is known.
curl_socket_t CurlOpenSocket(void* shared, curlsocktype, curl_sockaddr* address);
int CurlCloseSocket(void* shared, curl_socket_t fd);

// Progress callback state of one operation (CURLOPT_XFERINFOFUNCTION).
struct CurlTransfer {
    const CurlSessionShared* shared = nullptr;
    const FtpProgress* progress = nullptr;
};
int CurlOnProgress(void* transfer, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow);

// CURLOPT_READFUNCTION from a std::FILE*, CURLOPT_WRITEFUNCTION into a std::string.
size_t CurlReadFile(char* buffer, size_t size, size_t count, void* file);
size_t CurlWriteString(char* data, size_t size, size_t count, void* text);

void CurlGlobalInit();
std::string CurlEscape(CURL* curl, const std::string& name);

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace snapwell
