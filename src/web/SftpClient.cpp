#include "web/SftpClient.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <curl/curl.h>

#include "common/ErrorNumbers.h"
#include "web/CurlShared.h"

namespace snapwell {

namespace {

constexpr long kConnectTimeoutSeconds = 30;

// Compares case-blind in ASCII; `prefix` must be lower case, since only `s` is folded.
bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// What the host key check found: libssh2 compares the server's key with
// the known_hosts lines, and we keep the verdict and the key itself.
struct KeyCheck {
    std::vector<std::string> revoked;  // base64 keys of "@revoked" lines
    // Set by OnHostKey; while false the failure came before any key was compared, so Connect
    // reports curl's own reason.
    bool checked = false;
    bool isRevoked = false;
    curl_khmatch match = CURLKHMATCH_MISSING;
    std::string blob;  // the server's key
};

// Called by libcurl with the key the server showed (`found`) and how it matched the known_hosts
// file. When `len` is 0 libcurl gives the key as zero-terminated base64 text, which is decoded
// here so `blob` holds the raw key.
int OnHostKey(CURL*, const curl_khkey*, const curl_khkey* found, curl_khmatch match, void* user)
{
    auto* check = static_cast<KeyCheck*>(user);
    check->checked = true;
    check->match = match;
    if (found && found->key) {
        if (found->len)
            check->blob.assign(found->key, found->len);
        else
            check->blob = QByteArray::fromBase64(QByteArray(found->key)).toStdString();
    }
    // Revoked keys are matched as exact strings, so each entry must be padded standard base64 in
    // the form Qt writes it.
    const std::string base64 = QByteArray::fromStdString(check->blob).toBase64().toStdString();
    check->isRevoked = std::find(check->revoked.begin(), check->revoked.end(), base64) != check->revoked.end();
    // Only a key a file names, and none names revoked, logs in; libcurl is
    // never asked to write a file.
    return match == CURLKHMATCH_OK && !check->isRevoked ? CURLKHSTAT_FINE : CURLKHSTAT_REJECT;
}

// A name in a quote command: quoted, so blanks stay in it. Relative: the
// server takes it in the login folder.
std::string Quoted(const std::string& name)
{
    // A quote or backslash gets a backslash before it: a"b becomes "a\"b".
    std::string out = "\"";
    for (const char c : name) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Owns a curl_slist; a handle option that points at the list must be cleared before the list goes
// out of scope.
struct CurlSlist {
    curl_slist* list = nullptr;
    CurlSlist() = default;
    explicit CurlSlist(const std::vector<std::string>& lines)
    {
        for (const std::string& l : lines)
            list = curl_slist_append(list, l.c_str());
    }
    ~CurlSlist() { curl_slist_free_all(list); }
    CurlSlist(const CurlSlist&) = delete;
    CurlSlist& operator=(const CurlSlist&) = delete;
};

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Curl's error buffer is preferred since it carries the detail; otherwise the generic text for the
// code.
std::string Reason(CURLcode rc, const char* errorBuffer)
{
    if (rc == CURLE_ABORTED_BY_CALLBACK)
        return "cancelled";
    if (rc == CURLE_LOGIN_DENIED)
        return "the login was refused (user name, password or the SSH agent's keys)";
    if (errorBuffer && *errorBuffer)
        return errorBuffer;
    return curl_easy_strerror(rc);
}

// The connection to the server is gone (or was never made again).
bool ConnectionFailure(CURLcode rc)
{
    // After these codes Perform tries once more on a new connection and PutFile reports the
    // connection as lost.
    switch (rc) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_SSH: return true;
    default: return false;
    }
}

class CurlSftpConnection final : public FtpConnection {
public:
    // Takes over a handle that has already logged in, together with the error buffer, key check
    // and known_hosts file its options point at.
    CurlSftpConnection(CURL* curl, std::string base, std::shared_ptr<CurlSessionShared> shared,
                       std::unique_ptr<char[]> errorBuffer, std::unique_ptr<QTemporaryFile> knownHosts,
                       std::unique_ptr<KeyCheck> keyCheck)
        : m_curl(curl), m_base(std::move(base)), m_shared(std::move(shared)), m_error(std::move(errorBuffer)),
          m_knownHosts(std::move(knownHosts)), m_keyCheck(std::move(keyCheck))
    {
        // Between transfers the progress callback gets m_idle, which carries the shared cancel
        // state but no progress sink; m_idle can use m_shared because it is declared after it.
        curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, &m_idle);
    }
    ~CurlSftpConnection() override { curl_easy_cleanup(m_curl); }  // before what it points to

    FtpConnectionInfo Info() const override { return {true, true, true}; }

    bool PutFile(const std::string& localHostPath, const std::string& remoteName, FtpTransferType,
                 const FtpProgress& progress, FtpFailure* failure) override
    {
        // Fills *failure only when a pointer was given; `stalled` marks a timeout, `lost` a
        // connection that went away.
        auto fail = [failure](const std::string& why, bool stalled = false, bool lost = false) {
            if (failure)
                *failure = {why, stalled, lost};
            return false;
        };
        if (!IsSafeFtpName(remoteName))
            return fail("the name cannot be sent");
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(localHostPath.c_str(), "rb"));
        if (!file)
            return fail(std::strerror(errno));
        // Up under a temporary name, renamed once whole, so a file cut short
        // never stands under the picture's name. SFTP (version 3, OpenSSH)
        // renames only onto a free name: the old file goes just before.
        // The page's text goes as it is: the server's line ends are LF.
        const std::string partName = UploadTemporaryName(remoteName);
        // An empty temporary name means the file goes straight under its own name, with no rm or
        // rename afterwards.
        const bool viaPart = !partName.empty();
        Reset(m_base + CurlEscape(m_curl, viaPart ? partName : remoteName));
        curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
        // The leading '*' makes libcurl ignore a failed rm, so an upload with no older file of
        // that name still gets renamed; a failed rename fails the transfer.
        const CurlSlist postquote(viaPart ? std::vector<std::string>{"*rm " + Quoted(remoteName),
                                                                     "rename " + Quoted(partName) + " " +
                                                                         Quoted(remoteName)}
                                          : std::vector<std::string>{});
        curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, postquote.list);
        // When ftell fails it gives -1 and the size stays unknown, as Reset left INFILESIZE at -1.
        std::fseek(file.get(), 0, SEEK_END);
        const long size = std::ftell(file.get());
        std::fseek(file.get(), 0, SEEK_SET);
        if (size >= 0)
            curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
        curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &CurlReadFile);
        curl_easy_setopt(m_curl, CURLOPT_READDATA, file.get());
        // Progress for this transfer goes to the caller's sink; `transfer` lives on the stack, so
        // m_idle is put back before returning.
        CurlTransfer transfer{m_shared.get(), &progress};
        curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, &transfer);
        // A retry must send from the first byte again, hence the rewind.
        const CURLcode rc = Perform([&] { std::fseek(file.get(), 0, SEEK_SET); });
        // The slist is freed when `postquote` leaves scope, so the handle must stop pointing at it
        // first.
        curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, nullptr);
        curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, &m_idle);
        if (rc == CURLE_OK)
            return true;
        const std::string why = Reason(rc, m_error.get());
        // A connection lost after a cancel counts as the cancel, not as a loss.
        const bool lost = ConnectionFailure(rc) && !m_shared->Cancelled();
        // What the failed try left under the temporary name goes (when the
        // server can still be reached); the file it would replace stays.
        if (viaPart && !lost && !m_shared->Cancelled())
            Quote({"*rm " + Quoted(partName)});
        // A low-speed abort, no byte for stallSeconds, comes back as CURLE_OPERATION_TIMEDOUT and
        // is reported as a stall.
        return fail(why, rc == CURLE_OPERATION_TIMEDOUT, lost);
    }

    Result<std::vector<std::string>> List(const std::string& pattern) override
    {
        // The base URL ends in '/', so curl lists the login folder, and with DIRLISTONLY only the
        // names come back.
        Reset(m_base);
        std::string listing;
        curl_easy_setopt(m_curl, CURLOPT_DIRLISTONLY, 1L);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &listing);
        // A retry starts the listing afresh so names from a broken first try are not doubled.
        const CURLcode rc = Perform([&] { listing.clear(); });
        if (rc != CURLE_OK)
            return Error{err::kDeviceIo, Reason(rc, m_error.get())};
        std::vector<std::string> names;
        for (std::string& n : SplitNameListing(listing))
            if (MatchesFtpPattern(n, pattern))
                names.push_back(std::move(n));
        return names;
    }

    bool DeleteFile(const std::string& remoteName) override
    {
        if (!IsSafeFtpName(remoteName))
            return false;
        // Without the '*' a failed rm fails the whole command and the call returns false.
        return Quote({"rm " + Quoted(remoteName)}) == CURLE_OK;
    }

private:
    CURLcode Quote(const std::vector<std::string>& commands)
    {
        Reset(m_base);
        CurlSlist quote(commands);
        // No body: the URL names a folder and only the quote commands matter.
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, quote.list);
        const CURLcode rc = Perform();
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, nullptr);
        return rc;
    }

    // Once more on a new connection when the kept one had gone (a server's
    // idle timeout or restart); `rewind` puts the input back to the start.
    CURLcode Perform(const std::function<void()>& rewind = {})
    {
        CURLcode rc = PerformOnce();
        // Only one more try, never after a cancel; other errors return at once.
        if (rc != CURLE_OK && ConnectionFailure(rc) && !m_shared->Cancelled()) {
            if (rewind)
                rewind();
            rc = PerformOnce();
        }
        return rc;
    }

    CURLcode PerformOnce()
    {
        if (m_shared->Cancelled())
            return CURLE_ABORTED_BY_CALLBACK;
        // Cleared so that Reason reads only what this perform wrote.
        m_error[0] = '\0';
        const CURLcode rc = curl_easy_perform(m_curl);
        // A new connection checks the host key again: one changed meanwhile is refused.
        return rc;
    }

    // Each command starts from the same options, so what one call set (upload, no body, name
    // listing, quote commands, size) cannot leak into the next; libcurl keeps its own copy of the
    // URL string.
    void Reset(const std::string& url)
    {
        curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(m_curl, CURLOPT_DIRLISTONLY, 0L);
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, nullptr);
        curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, nullptr);
        curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
        // Replies nobody asked for go into m_discard and are dropped.
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &CurlWriteString);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &m_discard);
        m_discard.clear();
    }

    CURL* m_curl;
    std::string m_base;  // "sftp://host:port/~/"
    std::shared_ptr<CurlSessionShared> m_shared;
    std::unique_ptr<char[]> m_error;
    std::unique_ptr<QTemporaryFile> m_knownHosts;  // read again by every new connection
    std::unique_ptr<KeyCheck> m_keyCheck;
    // Shares the cancel state with the session but reports progress to nobody.
    CurlTransfer m_idle{m_shared.get(), nullptr};
    std::string m_discard;
};

class CurlSftpSession final : public FtpSessionHandle {
public:
    CurlSftpSession(std::optional<std::string> proxyHost, const FtpOptions& options, KnownHostsFiles files)
        : m_proxyHost(std::move(proxyHost)), m_shared(std::make_shared<CurlSessionShared>()), m_files(std::move(files))
    {
        m_shared->options = options;
    }

    std::string LastFailure() const override { return m_failure; }
    std::optional<HostKeyOffer> UnknownHostKey() const override { return m_unknown; }
    void SetCancelCheck(std::function<bool()> cancelled) override { m_shared->cancelCheck = std::move(cancelled); }
    std::function<void()> Aborter() override
    {
        // The lambda holds its own reference to the shared state, so it can still abort after the
        // session is gone.
        return [shared = m_shared] { shared->Abort(); };
    }

    std::unique_ptr<FtpConnection> Connect(const std::string& server, const std::string& user,
                                           const std::string& password) override
    {
        // Each Connect starts with no failure text and no key offer left from a previous try.
        m_failure.clear();
        m_unknown.reset();
        const auto address = ParseSftpAddress(server);
        if (!address) {
            m_failure = "\"" + server + "\" is no server address";
            return nullptr;
        }
        // Both files in one private copy for libssh2, which reads one.
        auto knownHosts = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/snapwell-hosts-XXXXXX"));
        const std::string userText = ReadWhole(m_files.user);
        const std::string ownText = ReadWhole(m_files.own);
        // The user's lines come first, then the program's own.
        const std::string lines = UsableKnownHostsLines(userText) + UsableKnownHostsLines(ownText);
        if (!knownHosts->open() || knownHosts->write(lines.data(), static_cast<qint64>(lines.size())) < 0 ||
            !knownHosts->flush()) {
            m_failure = address->host + ": the known hosts could not be read (" +
                        knownHosts->errorString().toStdString() + ")";
            return nullptr;
        }
        CURL* curl = curl_easy_init();
        if (!curl) {
            m_failure = "no SFTP client";
            return nullptr;
        }
        auto errorBuffer = std::make_unique<char[]>(CURL_ERROR_SIZE);
        errorBuffer[0] = '\0';
        auto keyCheck = std::make_unique<KeyCheck>();
        // Revoked keys come from both files, the user's first.
        keyCheck->revoked = RevokedKeys(userText);
        for (std::string& k : RevokedKeys(ownText))
            keyCheck->revoked.push_back(std::move(k));
        const bool v6 = address->host.find(':') != std::string::npos;
        const std::string base = "sftp://" + (v6 ? "[" + address->host + "]" : address->host) + ":" +
                                 std::to_string(address->port) + "/~/";
        const std::string knownHostsPath = QFile::encodeName(knownHosts->fileName()).toStdString();
        curl_easy_setopt(curl, CURLOPT_URL, base.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "sftp");
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
        // The password (also asked as keyboard-interactive), then the agent's keys.
        long auth = CURLSSH_AUTH_AGENT;
        if (!password.empty())
            auth |= CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD;
        curl_easy_setopt(curl, CURLOPT_SSH_AUTH_TYPES, auth);
        curl_easy_setopt(curl, CURLOPT_SSH_KNOWNHOSTS, knownHostsPath.c_str());
        curl_easy_setopt(curl, CURLOPT_SSH_KEYFUNCTION, &OnHostKey);
        curl_easy_setopt(curl, CURLOPT_SSH_KEYDATA, keyCheck.get());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer.get());
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        // Fewer than 1 byte a second for stallSeconds aborts the transfer.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, m_shared->options.stallSeconds);
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, m_shared->options.stallSeconds);
        // One kept connection, which every later command of this handle reuses.
        curl_easy_setopt(curl, CURLOPT_MAXCONNECTS, 1L);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlOnProgress);
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &CurlOpenSocket);
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, m_shared.get());
        curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &CurlCloseSocket);
        curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, m_shared.get());
        // The login probe already sees the cancel state; `connecting` is on the stack, so it is
        // unset before the handle is handed over.
        CurlTransfer connecting{m_shared.get(), nullptr};
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &connecting);
        if (m_proxyHost) {
            // Through the HTTP proxy's tunnel, as the FTP sessions go.
            const std::string proxy = "http://" + *m_proxyHost + ":21";
            curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
            curl_easy_setopt(curl, CURLOPT_HTTPPROXYTUNNEL, 1L);
        } else {
            // An empty proxy string keeps libcurl from taking a proxy from the environment.
            curl_easy_setopt(curl, CURLOPT_PROXY, "");
        }
        // Connect, check the key, log in: a changed or unknown key, a wrong
        // password or a dead host shows here and not at the first file.
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        std::string discard;
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlWriteString);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &discard);
        // A cancel before the probe skips the network entirely.
        const CURLcode rc = m_shared->Cancelled() ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(curl);
        curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
        if (rc != CURLE_OK) {
            const std::string name = KnownHostsName(address->host, address->port);
            // From the most specific verdict to the least: revoked, then changed, then unknown
            // with a key in hand, then curl's own reason.
            if (keyCheck->checked && keyCheck->isRevoked) {
                m_failure = address->host + ": the server's host key " + Sha256Fingerprint(keyCheck->blob) +
                            " is marked revoked in " + m_files.user + " or " + m_files.own +
                            "; nothing was sent to it.";
            } else if (keyCheck->checked && keyCheck->match == CURLKHMATCH_MISMATCH) {
                m_failure = address->host + ": the server's host key has changed (it is now " +
                            Sha256Fingerprint(keyCheck->blob) +
                            "). This may not be your server; nothing was sent to it. If its owner changed the key, "
                            "remove the old one of " + name + " from " + m_files.user + " or " + m_files.own + ".";
            } else if (keyCheck->checked && keyCheck->match == CURLKHMATCH_MISSING && !keyCheck->blob.empty()) {
                m_failure = address->host + ": the server's host key is not known (" +
                            Sha256Fingerprint(keyCheck->blob) + ")";
                const std::string type = KeyTypeOfBlob(keyCheck->blob);
                // A key is offered for trusting only when its type can be named; the offer points
                // at the program's own file.
                if (!type.empty())
                    m_unknown = HostKeyOffer{name, type,
                                             QByteArray::fromStdString(keyCheck->blob).toBase64().toStdString(),
                                             Sha256Fingerprint(keyCheck->blob), m_files.own};
            } else {
                m_failure = address->host + ": " + Reason(rc, errorBuffer.get());
            }
            curl_easy_cleanup(curl);
            return nullptr;
        }
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);
        return std::make_unique<CurlSftpConnection>(curl, base, m_shared, std::move(errorBuffer), std::move(knownHosts),
                                                    std::move(keyCheck));
    }

private:
    std::optional<std::string> m_proxyHost;
    std::shared_ptr<CurlSessionShared> m_shared;
    KnownHostsFiles m_files;
    std::string m_failure;
    std::optional<HostKeyOffer> m_unknown;
};

class CurlSftpClient final : public FtpClient {
public:
    explicit CurlSftpClient(KnownHostsFiles files) : m_files(std::move(files)) { CurlGlobalInit(); }

    std::unique_ptr<FtpSessionHandle> OpenSession(const std::string&, const std::optional<std::string>& proxyHost,
                                                  const FtpOptions& options) override
    {
        std::optional<std::string> proxy;
        // A proxy with any ':' is refused, which rules out a port and an IPv6 literal alike; only
        // its host name is kept.
        if (proxyHost) {
            const auto parsed = ParseFtpAddress(*proxyHost);
            if (!parsed || proxyHost->find(':') != std::string::npos)
                return nullptr;
            proxy = parsed->host;
        }
        return std::make_unique<CurlSftpSession>(proxy, options, m_files);
    }

private:
    KnownHostsFiles m_files;
};

// Both sessions opened, the one the address asks for used at connect.
class EitherSession final : public FtpSessionHandle {
public:
    EitherSession(std::unique_ptr<FtpSessionHandle> ftp, std::unique_ptr<FtpSessionHandle> sftp, bool sftpChosen)
        : m_ftp(std::move(ftp)), m_sftp(std::move(sftp)), m_sftpChosen(sftpChosen)
    {
    }

    std::unique_ptr<FtpConnection> Connect(const std::string& server, const std::string& user,
                                           const std::string& password) override
    {
        // An explicit SFTP choice wins; otherwise the address prefix decides, so one session
        // serves both kinds.
        m_used = (m_sftpChosen || IsSftpAddress(server)) ? m_sftp.get() : m_ftp.get();
        return m_used->Connect(server, user, password);
    }
    // Before the first Connect there is no failure and no key offer to report.
    std::string LastFailure() const override { return m_used ? m_used->LastFailure() : std::string(); }
    std::optional<HostKeyOffer> UnknownHostKey() const override
    {
        return m_used ? m_used->UnknownHostKey() : std::nullopt;
    }
    void SetCancelCheck(std::function<bool()> cancelled) override
    {
        // Copied into the FTP session before it is moved into the SFTP one.
        m_ftp->SetCancelCheck(cancelled);
        m_sftp->SetCancelCheck(std::move(cancelled));
    }
    std::function<void()> Aborter() override
    {
        // Either session may have no aborter; the joined one calls those that exist.
        auto a = m_ftp->Aborter();
        auto b = m_sftp->Aborter();
        return [a, b] {
            if (a)
                a();
            if (b)
                b();
        };
    }

private:
    std::unique_ptr<FtpSessionHandle> m_ftp;
    std::unique_ptr<FtpSessionHandle> m_sftp;
    bool m_sftpChosen;
    FtpSessionHandle* m_used = nullptr;
};

class EitherClient final : public FtpClient {
public:
    explicit EitherClient(KnownHostsFiles files)
        : m_ftp(MakeCurlFtpClient()), m_sftp(MakeCurlSftpClient(std::move(files)))
    {
    }

    std::unique_ptr<FtpSessionHandle> OpenSession(const std::string& agent,
                                                  const std::optional<std::string>& proxyHost,
                                                  const FtpOptions& options) override
    {
        auto ftp = m_ftp->OpenSession(agent, proxyHost, options);
        auto sftp = m_sftp->OpenSession(agent, proxyHost, options);
        // Both or nothing: if either cannot open, the whole session fails.
        if (!ftp || !sftp)
            return nullptr;
        return std::make_unique<EitherSession>(std::move(ftp), std::move(sftp), options.security == FtpSecurity::Sftp);
    }

private:
    std::unique_ptr<FtpClient> m_ftp;
    std::unique_ptr<FtpClient> m_sftp;
};

}  // namespace

bool IsSftpAddress(std::string_view server)
{
    return StartsWithNoCase(Trimmed(server), "sftp://");
}

std::optional<FtpHostPort> ParseSftpAddress(std::string_view server)
{
    std::string_view rest = Trimmed(server);
    if (IsSftpAddress(rest))
        rest.remove_prefix(7);
    if (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);
    auto address = ParseFtpAddress(rest);
    if (!address)
        return std::nullopt;
    // No port given: SSH's, not FTP's.
    const std::size_t colon = rest.rfind(':');
    // A colon counts as a port only outside brackets: "[::1]:2222" keeps 2222, "host:2200" keeps
    // 2200, while "[::1]" and "host" take the SSH default.
    const bool portGiven = colon != std::string_view::npos && (rest.front() != '[' || rest[colon - 1] == ']');
    if (!portGiven)
        address->port = kSftpDefaultPort;
    return address;
}

std::unique_ptr<FtpClient> MakeCurlSftpClient(KnownHostsFiles knownHosts)
{
    return std::make_unique<CurlSftpClient>(std::move(knownHosts));
}

// The client that serves both FTP and SFTP addresses.
std::unique_ptr<FtpClient> MakeFileTransferClient(KnownHostsFiles knownHosts)
{
    return std::make_unique<EitherClient>(std::move(knownHosts));
}

}  // namespace snapwell
