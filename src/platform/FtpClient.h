#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Error.h"

// The FTP client operations the upload and maintenance windows need:
// open a session, connect (log in), put, list, delete, close. Closing is
// destroying the object. One connection keeps one logged-in control
// connection for all its operations.
namespace snapwell {

enum class FtpTransferType { Binary, Ascii };

class FtpConnection {
public:
    virtual ~FtpConnection() = default;  // closes the connection

    // Stores a local file (host path) under `remoteName` in the login folder,
    // replacing a file of that name. Binary: byte for byte. Ascii: as text,
    // every line ending in one CR LF on the wire. True when stored.
    virtual bool PutFile(const std::string& localHostPath, const std::string& remoteName, FtpTransferType type) = 0;

    // Names of the login folder matching `pattern` ("*.*" = all), in the
    // server's order. Names that could change a command are left out.
    virtual Result<std::vector<std::string>> List(const std::string& pattern) = 0;

    // Deletes a file of the login folder. True when the server confirmed.
    virtual bool DeleteFile(const std::string& remoteName) = 0;
};

class FtpSessionHandle {
public:
    virtual ~FtpSessionHandle() = default;  // closes the session

    // Connects to `server` ("host" or "host:port", port 21 by default) and
    // logs in. nullptr when the server cannot be reached or refuses the login.
    virtual std::unique_ptr<FtpConnection> Connect(const std::string& server, const std::string& user,
                                                   const std::string& password) = 0;
};

class FtpClient {
public:
    virtual ~FtpClient() = default;

    // A session with the agent name, direct (no proxy) or through the HTTP
    // proxy at `proxyHost` port 21. nullptr when it cannot be opened (a
    // proxy was asked for but none is set).
    virtual std::unique_ptr<FtpSessionHandle> OpenSession(const std::string& agent,
                                                          const std::optional<std::string>& proxyHost) = 0;
};

// Production: libcurl, one easy handle per connection, active mode.
std::unique_ptr<FtpClient> MakeCurlFtpClient();

}  // namespace snapwell
