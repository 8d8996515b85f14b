#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/Error.h"

// SSH host keys as OpenSSH's known_hosts files write them, and the one
// SNAPWELL keeps of its own for the keys its user has taken.
namespace snapwell {

// A server's host key that no known_hosts file names yet.
struct HostKeyOffer {
    std::string host;         // as known_hosts names it: "name", or "[name]:port" off port 22
    std::string keyType;      // "ssh-ed25519", "ecdsa-sha2-nistp256", "ssh-rsa", ...
    std::string keyBase64;    // the key blob
    std::string fingerprint;  // "SHA256:" + the blob's hash in base64 without padding
    std::string trustFile;    // where a key the user takes is written (SNAPWELL's own file)
};

// The files a host key is checked against: the user's own (~/.ssh/known_hosts)
// and SNAPWELL's, where the keys taken through it go.
struct KnownHostsFiles {
    std::string user;
    std::string own;
};

// ~/.ssh/known_hosts and known_hosts in the program's private data folder.
KnownHostsFiles DefaultKnownHostsFiles();

// OpenSSH's fingerprint of a key blob: "SHA256:" + base64 of its SHA-256, no "=".
std::string Sha256Fingerprint(std::string_view keyBlob);

// The name a known_hosts line gives a server: the host in lower case, in
// "[host]:port" form when the port is not 22.
std::string KnownHostsName(const std::string& host, int port);

// The key type a blob names (its first string), empty when it names none.
std::string KeyTypeOfBlob(std::string_view keyBlob);

// Adds the offered key to its trust file (created 0600, its folder 0700);
// the file is replaced whole, so a crash leaves the old list or the new one.
Error TrustHostKey(const HostKeyOffer& offer);

// The lines of a known_hosts file the SSH library can read: plain or hashed
// host names with a key type it knows; markers (@cert-authority, @revoked),
// comments and anything else are left out, so one such line cannot hide the
// lines after it.
std::string UsableKnownHostsLines(std::string_view text);

// The keys of a known_hosts file's "@revoked" lines (base64), whatever
// hosts they name: such a key is refused for every server.
std::vector<std::string> RevokedKeys(std::string_view text);

}  // namespace snapwell
