#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ConnectionSettings.h"
#include "common/Error.h"
#include "web/FtpRules.h"
#include "web/HostKey.h"

// The FTP client operations the upload and maintenance windows need:
// open a session, connect (log in), put, list, delete, close. Closing is
// destroying the object. One connection keeps one logged-in control
// connection for all its operations.
namespace snapwell {

enum class FtpTransferType { Binary, Ascii };

// What a connection is using now (passive may turn active after a failure).
struct FtpConnectionInfo {
    bool tls = false;      // the login and commands went over TLS
    bool passive = true;
    bool dataTls = false;  // the files and listings too (the server took PROT P)
};

// Why a file did not go up.
struct FtpFailure {
    std::string reason;
    bool stalled = false;  // nothing moved for the stall time
    bool lost = false;     // the server went away and could not be reached again
};

// Bytes sent of the current file and its size; false cancels.
using FtpProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

class FtpConnection {
public:
    virtual ~FtpConnection() = default;  // closes the connection

    // Stores a local file (host path) under `remoteName` in the login folder,
    // replacing a file of that name. Binary: byte for byte. Ascii: as text,
    // every line ending in one CR LF on the wire. The file goes up as
    // UploadTemporaryName(remoteName) and is renamed once the server confirmed it
    // whole, so a file cut short never stands under `remoteName`. True when
    // stored; the reason in `failure` otherwise (when given).
    virtual bool PutFile(const std::string& localHostPath, const std::string& remoteName, FtpTransferType type,
                         const FtpProgress& progress = {}, FtpFailure* failure = nullptr) = 0;

    // Names of the login folder matching `pattern` ("*.*" = all), in the
    // server's order. Names that could change a command are left out.
    virtual Result<std::vector<std::string>> List(const std::string& pattern) = 0;

    // Deletes a file of the login folder. True when the server confirmed.
    virtual bool DeleteFile(const std::string& remoteName) = 0;

    virtual FtpConnectionInfo Info() const = 0;
};

class FtpSessionHandle {
public:
    virtual ~FtpSessionHandle() = default;  // closes the session

    // Connects to `server` ("host" or "host:port", port 21 by default) and
    // logs in. nullptr when the server cannot be reached, refuses the login
    // or its certificate; LastFailure() then names the host and the reason.
    virtual std::unique_ptr<FtpConnection> Connect(const std::string& server, const std::string& user,
                                                   const std::string& password) = 0;
    virtual std::string LastFailure() const = 0;
    // After a failed Connect: the server's host key when no known_hosts file
    // knows it (SFTP), for the user to take or refuse.
    virtual std::optional<HostKeyOffer> UnknownHostKey() const { return std::nullopt; }

    // Asked while a call of this session or its connections runs (at least
    // once a second): true ends the call, failing. Set by the thread that
    // makes the calls, before it makes them.
    virtual void SetCancelCheck(std::function<bool()> cancelled) = 0;

    // Ends every call of this session at once, from any thread, whatever the
    // server does: its connections are dropped and no new one is made. The
    // function stays safe to call after the session is gone.
    virtual std::function<void()> Aborter() { return {}; }
};

class FtpClient {
public:
    virtual ~FtpClient() = default;

    // A session with the agent name, direct (no proxy) or through the HTTP
    // proxy at `proxyHost` port 21. nullptr when it cannot be opened (a
    // proxy was asked for but none is set).
    virtual std::unique_ptr<FtpSessionHandle> OpenSession(const std::string& agent,
                                                          const std::optional<std::string>& proxyHost,
                                                          const FtpOptions& options = {}) = 0;
};

// Production: libcurl, one easy handle per connection. Certificates are
// checked against the system's store plus, when SNAPWELL_CA_FILE names a
// PEM file, the authorities in it.
std::unique_ptr<FtpClient> MakeCurlFtpClient();

}  // namespace snapwell
