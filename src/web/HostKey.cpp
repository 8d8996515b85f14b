/*
 * Reads and writes OpenSSH known_hosts text for the SSH connection. It filters a file down to the
 * lines the library can parse, gathers the @revoked keys, builds the host name and SHA-256
 * fingerprint that a line or a prompt uses, and appends a key the user takes to the program's own
 * trust file. The functions keep no state: callers pass file text in and use what comes back.
 */
#include "web/HostKey.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/stat.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/ErrorNumbers.h"
#include "platform/Environment.h"
#include "platform/PrivateFile.h"

namespace snapwell {

namespace {

// The key types libssh2 1.10 reads from a known_hosts line.
constexpr const char* kReadableTypes[] = {
    "ssh-rsa", "ssh-dss", "ssh-ed25519", "ecdsa-sha2-nistp256", "ecdsa-sha2-nistp384", "ecdsa-sha2-nistp521",
};

// An exact, case-sensitive match against the list above.
bool Readable(std::string_view type)
{
    for (const char* t : kReadableTypes)
        if (type == t)
            return true;
    return false;
}

// Splits on runs of blanks and tabs, so empty fields never appear: "a  b" gives two.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t')
            ++at;
        if (at > start)
            out.push_back(line.substr(start, at - start));
    }
    return out;
}

// A file that cannot be opened yields empty text, which TrustHostKey treats as an empty list.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

KnownHostsFiles DefaultKnownHostsFiles()
{
    // QFile::encodeName gives the local 8-bit file-name bytes that the std file streams expect.
    return {QFile::encodeName(QDir::homePath() + QStringLiteral("/.ssh/known_hosts")).toStdString(),
            QFile::encodeName(DataDirectoryHost() + QStringLiteral("/known_hosts")).toStdString()};
}

std::string Sha256Fingerprint(std::string_view keyBlob)
{
    const QByteArray hash = QCryptographicHash::hash(
        QByteArrayView(keyBlob.data(), static_cast<qsizetype>(keyBlob.size())), QCryptographicHash::Sha256);
    // OmitTrailingEquals drops the base64 padding, as OpenSSH prints it.
    return "SHA256:" + hash.toBase64(QByteArray::OmitTrailingEquals).toStdString();
}

std::string KnownHostsName(const std::string& host, int port)
{
    std::string lower = host;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // Only ASCII letters are lowered: "Box" on port 2222 gives "[box]:2222", and on port 22 plain
    // "box".
    return port == 22 ? lower : "[" + lower + "]:" + std::to_string(port);
}

std::string KeyTypeOfBlob(std::string_view blob)
{
    if (blob.size() < 4)
        return {};
    const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(blob[i])); };
    // An SSH wire string: a 4-byte big-endian length, then that many bytes.
    const std::uint32_t length = b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
    // A length above 64 or beyond the blob, or any blank or non-printable byte, means no type.
    if (length == 0 || length > 64 || length > blob.size() - 4)
        return {};
    std::string type(blob.substr(4, length));
    for (const char c : type)
        if (c <= ' ' || c > '~')
            return {};
    return type;
}

std::string UsableKnownHostsLines(std::string_view text)
{
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const auto fields = Fields(line);
        // fields[0] is never empty here, so front() is safe.
        if (fields.size() < 3 || fields[0].front() == '#' || fields[0].front() == '@' || !Readable(fields[1]))
            continue;
        // Only the name, type and key are kept; a trailing comment is dropped.
        out.append(fields[0]).append(" ").append(fields[1]).append(" ").append(fields[2]).append("\n");
    }
    return out;
}

std::vector<std::string> RevokedKeys(std::string_view text)
{
    std::vector<std::string> keys;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        const auto fields = Fields(text.substr(at, end - at));
        at = end + 1;
        if (fields.size() >= 4 && fields[0] == "@revoked") {
            std::string key(fields[3]);
            // With CR LF lines the CR sticks to the last field, which is the key when no comment
            // follows it.
            if (!key.empty() && key.back() == '\r')
                key.pop_back();
            keys.push_back(std::move(key));
        }
    }
    return keys;
}

Error TrustHostKey(const HostKeyOffer& offer)
{
    // Only a key type the library reads may be stored, so the line passes UsableKnownHostsLines
    // later.
    if (offer.trustFile.empty() || offer.host.empty() || !Readable(offer.keyType) || offer.keyBase64.empty())
        return Error{err::kInvalidCall, "no host key to keep"};
    const std::string folder = QFile::encodeName(QFileInfo(QFile::decodeName(offer.trustFile.c_str())).path())
                                   .toStdString();
    if (!QDir().mkpath(QFile::decodeName(folder.c_str())))
        return Error{err::kPathNotFound, folder + ": " + std::strerror(errno)};
    ::chmod(folder.c_str(), 0700);
    std::string text = ReadWhole(offer.trustFile);
    // Starts the new entry on its own line even when the file lacks a final newline.
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    text += offer.host + " " + offer.keyType + " " + offer.keyBase64 + "\n";
    return WritePrivateFile(offer.trustFile, text);
}

}  // namespace snapwell
