#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/AppSettings.h"
#include "common/ConnectionSettings.h"

// The FTP session settings shared by the upload and the maintenance window,
// and the text rules around the FTP client (addresses, names, listings).
namespace snapwell {

// How a session reaches servers: TLS and data connections.
struct FtpOptions {
    FtpSecurity security = FtpSecurity::Automatic;  // TLS when offered / required / never
    FtpDataMode dataMode = FtpDataMode::PassiveFirst;
    long stallSeconds = 60;  // a transfer that moves nothing for this long has stalled
};

// One record from the window's settings to the wire: the upload and the
// maintenance jobs take it as it is.
struct FtpSession {
    std::string Agent = "SNAPWELL_FTP";
    bool UseProxy = false;
    std::string ProxyHost;   // FtpProxyHost; the proxy listens on port 21
    std::string Server;      // FtpAddress: host[:port], or sftp://host[:port]
    std::string UserName;
    std::string Password;
    FtpOptions Options;
};

FtpSession MakeFtpSession(const AppSettings& settings, const ConnectionSettings& connection, bool useProxy,
                          const std::string& proxyHost);

inline constexpr int kFtpDefaultPort = 21;

struct FtpHostPort {
    std::string host;  // name, IPv4 or IPv6 literal (without brackets)
    int port = kFtpDefaultPort;
};

// "host", "host:port", "[v6]" or "[v6]:port", blanks around it ignored.
// Nothing else is accepted (no user part, no path, no scheme), so the
// setting can only name a server, never change the request.
std::optional<FtpHostPort> ParseFtpAddress(std::string_view address);

// A name that may appear in a listing or be sent in a command: not empty,
// not "." or "..", no "/", no control character (below 0x20 or 0x7F),
// at most 255 bytes.
bool IsSafeFtpName(std::string_view name);

// The name a file goes up under before it is renamed into place: the name
// with a suffix only SNAPWELL uses, so the temporaries a killed upload left
// can be told apart from the user's own files. Empty when that name would
// not be safe (too long): the file then goes up under its own name.
std::string UploadTemporaryName(const std::string& remoteName);
// True for a name UploadTemporaryName makes.
bool IsUploadTemporaryName(std::string_view name);

// The names of an NLST reply as received (binary), split on CR LF (on LF
// when the reply holds no CR LF at all); a last line without an end counts too. Names that are not safe are left out;
// the order is the server's.
std::vector<std::string> SplitNameListing(std::string_view listing);

// Text as it goes up in ASCII mode: every line end (CR LF, LF or a lone CR)
// becomes exactly one CR LF.
std::string ToCrLfLines(std::string_view text);

// Listing pattern in the platform's form ("*.*" is every name, as "*";
// "?" one character; letters match regardless of case).
bool MatchesFtpPattern(std::string_view name, std::string_view pattern);

}  // namespace snapwell
