#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "web/FtpClient.h"
#include "web/FtpRules.h"
#include "web/HostKey.h"

// SSH file transfer (SFTP) behind the FTP client's operations, through
// libcurl's SFTP (libssh2): the same put, list, delete and close, so the
// upload and maintenance jobs work over either.
namespace snapwell {

inline constexpr int kSftpDefaultPort = 22;

// The address names SFTP: "sftp://host[:port]" (the scheme in any case).
bool IsSftpAddress(std::string_view server);

// "sftp://host[:port][/]" or, for the SFTP security choice, a plain
// "host[:port]"; port 22 unless one is given.
std::optional<FtpHostPort> ParseSftpAddress(std::string_view server);

// Server host keys are checked against both files before any login is
// sent: a known key logs in, a changed one is refused (the host named), an
// unknown one is refused and offered (FtpSessionHandle::UnknownHostKey) for
// the user to take. Logs in with the password and with the keys of the
// user's SSH agent ($SSH_AUTH_SOCK). Files go to the folder the server puts
// the login into.
std::unique_ptr<FtpClient> MakeCurlSftpClient(KnownHostsFiles knownHosts);

// FTP or SFTP, chosen at connect: SFTP when the options ask for it or the
// address starts with "sftp://", FTP (MakeCurlFtpClient) otherwise.
std::unique_ptr<FtpClient> MakeFileTransferClient(KnownHostsFiles knownHosts = DefaultKnownHostsFiles());

}  // namespace snapwell
