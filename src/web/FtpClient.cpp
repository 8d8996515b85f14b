#include "web/FtpClient.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

#include <curl/curl.h>

#include "common/ErrorNumbers.h"
#include "web/CurlShared.h"
#include "web/FtpRules.h"

namespace snapwell {

namespace {

constexpr long kConnectTimeoutSeconds = 30;
constexpr long kAcceptTimeoutMs = 30000;
constexpr const char* kSystemCertificates = "/etc/ssl/certs";

// A server reply line with this code among the replies of an operation
// (libcurl hands every reply line to the header callback).
bool HasReply(const std::string& replies, const char* code)
{
    for (std::size_t at = 0; at < replies.size();) {
        if (replies.compare(at, 3, code) == 0 && at + 3 < replies.size() &&
            (replies[at + 3] == ' ' || replies[at + 3] == '-'))
            return true;
        const std::size_t end = replies.find('\n', at);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return false;
}

// The data connection could not be made in passive mode (a server or a
// router that does not let it through): worth a try in active mode. A
// connect failure counts only after the server's passive reply; before it,
// the server itself was out of reach.
bool PassiveFailed(CURLcode rc, const std::string& replies)
{
    if (rc == CURLE_COULDNT_CONNECT)
        return HasReply(replies, "227") || HasReply(replies, "229");
    return rc == CURLE_FTP_WEIRD_PASV_REPLY || rc == CURLE_FTP_WEIRD_227_FORMAT || rc == CURLE_FTP_CANT_GET_HOST;
}

std::string Reason(CURLcode rc, const char* errorBuffer)
{
    if (rc == CURLE_ABORTED_BY_CALLBACK)
        return "cancelled";
    if (errorBuffer && *errorBuffer)
        return errorBuffer;
    return curl_easy_strerror(rc);
}

struct CurlSlist {
    curl_slist* list = nullptr;
    CurlSlist() = default;
    explicit CurlSlist(const std::string& line) { list = curl_slist_append(nullptr, line.c_str()); }
    ~CurlSlist() { curl_slist_free_all(list); }
    void Append(const std::string& line) { list = curl_slist_append(list, line.c_str()); }
    CurlSlist(CurlSlist&& o) noexcept : list(std::exchange(o.list, nullptr)) {}
    CurlSlist& operator=(CurlSlist&& o) noexcept
    {
        std::swap(list, o.list);
        return *this;
    }
};

struct MemoryReader {
    const std::string* data;
    std::size_t pos = 0;
};

size_t ReadMemory(char* buffer, size_t size, size_t count, void* user)
{
    auto* r = static_cast<MemoryReader*>(user);
    const std::size_t n = std::min(size * count, r->data->size() - r->pos);
    std::memcpy(buffer, r->data->data() + r->pos, n);
    r->pos += n;
    return n;
}

// What libcurl's debug feed tells: the server's reply to PROT (libcurl
// goes on with clear data connections when a server refuses PROT P while
// TLS is only "tried"), and the bytes of a listing as received, before
// libcurl converts line ends.
struct Dialogue {
    bool protAsked = false;  // PROT P sent
    int protReply = 0;       // the server's code to it
    bool awaitingProt = false;
    std::string* dataIn = nullptr;  // set: the data received goes here

    void Clear()
    {
        protAsked = awaitingProt = false;
        protReply = 0;
    }
    bool DataProtected() const { return protAsked && protReply / 100 == 2; }
};

int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto* d = static_cast<Dialogue*>(user);
    if (type == CURLINFO_HEADER_OUT && size >= 6 && std::memcmp(data, "PROT P", 6) == 0) {
        d->protAsked = d->awaitingProt = true;
        d->protReply = 0;
    } else if (type == CURLINFO_HEADER_IN && d->awaitingProt && size >= 3) {
        d->awaitingProt = false;
        d->protReply = (data[0] - '0') * 100 + (data[1] - '0') * 10 + (data[2] - '0');
    } else if (type == CURLINFO_DATA_IN && d->dataIn) {
        d->dataIn->append(data, size);
    }
    return 0;
}

// One easy handle driven through its own multi handle, so the control
// connection stays in the multi's cache between operations.
struct CurlHandles {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    Dialogue dialogue;
    CurlHandles() : easy(curl_easy_init()), multi(curl_multi_init())
    {
        if (multi)
            curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, 1L);  // one control connection kept
        if (easy) {
            curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &OnDebug);
            curl_easy_setopt(easy, CURLOPT_DEBUGDATA, &dialogue);
            curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);  // feeds OnDebug; nothing is printed
        }
    }
    ~CurlHandles()
    {
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);  // closes the cached connection (QUIT)
    }
    CurlHandles(const CurlHandles&) = delete;
    CurlHandles& operator=(const CurlHandles&) = delete;
    bool Ok() const { return easy && multi; }
};

// What curl_easy_perform does, with a short wait between steps. libcurl
// 7.88 waits for its one-second check before it starts a passive data
// connection when the reply came in while the process was not running
// (a busy machine): a second lost on every file and listing.
CURLcode PerformInSteps(const CurlHandles& h)
{
    constexpr int kStepMs = 20;
    CURLMcode mc = curl_multi_add_handle(h.multi, h.easy);
    if (mc != CURLM_OK)
        return mc == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_BAD_FUNCTION_ARGUMENT;
    CURLcode result = CURLE_GOT_NOTHING;  // until libcurl says how it ended
    for (;;) {
        int running = 0;
        mc = curl_multi_perform(h.multi, &running);
        if (mc == CURLM_OK && running)
            mc = curl_multi_poll(h.multi, nullptr, 0, kStepMs, nullptr);
        if (mc != CURLM_OK) {
            result = mc == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_BAD_FUNCTION_ARGUMENT;
            break;
        }
        if (!running)
            break;
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(h.multi, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == h.easy && mc == CURLM_OK)
            result = msg->data.result;
    curl_multi_remove_handle(h.multi, h.easy);
    return result;
}

class CurlFtpConnection final : public FtpConnection {
public:
    CurlFtpConnection(std::unique_ptr<CurlHandles> handles, std::string base, std::shared_ptr<CurlSessionShared> shared,
                      bool tls, bool dataTls, bool passive, std::unique_ptr<char[]> errorBuffer)
        : m_handles(std::move(handles)), m_curl(m_handles->easy), m_base(std::move(base)),
          m_shared(std::move(shared)), m_tls(tls), m_dataTls(dataTls), m_passive(passive),
          m_error(std::move(errorBuffer))
    {
        curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, &m_idle);
        curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, &CurlWriteString);
        curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, &m_replies);
    }
    // Before the error buffer and the callback data the handles point to.
    ~CurlFtpConnection() override { m_handles.reset(); }

    FtpConnectionInfo Info() const override { return {m_tls, m_passive, m_dataTls}; }

    bool PutFile(const std::string& localHostPath, const std::string& remoteName, FtpTransferType type,
                 const FtpProgress& progress, FtpFailure* failure) override
    {
        auto fail = [failure](const std::string& why, bool stalled = false) {
            if (failure)
                *failure = {why, stalled};
            return false;
        };
        if (!IsSafeFtpName(remoteName))
            return fail("the name cannot be sent");
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(localHostPath.c_str(), "rb"));
        if (!file)
            return fail(std::strerror(errno));
        // Sent under a temporary name, renamed once the server has said the
        // file is whole (226): a file cut short (a refused data connection,
        // a server gone mid-file) never stands under the picture's name, and
        // a file it replaces stays as it was until then.
        const std::string partName = UploadTemporaryName(remoteName);
        const bool viaPart = !partName.empty();
        Reset(m_base + CurlEscape(m_curl, viaPart ? partName : remoteName));
        curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
        CurlSlist postquote;
        if (viaPart) {
            postquote = CurlSlist("RNFR " + partName);
            postquote.Append("RNTO " + remoteName);
        }
        curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, postquote.list);
        // libcurl's own ASCII mode would add a CR before every LF, also
        // before one that has its CR already; so both kinds go as binary for
        // libcurl, and the page is switched to ASCII by a command of ours
        // after libcurl has set the type, with its line ends made CR LF here.
        CurlSlist prequote;
        if (type == FtpTransferType::Ascii)
            prequote = CurlSlist("TYPE A");
        else if (m_curlType == 'I' && m_serverType != 'I')
            prequote = CurlSlist("TYPE I");
        curl_easy_setopt(m_curl, CURLOPT_PREQUOTE, prequote.list);
        std::string wire;
        MemoryReader reader{&wire};
        if (type == FtpTransferType::Binary) {
            std::fseek(file.get(), 0, SEEK_END);
            const long size = std::ftell(file.get());
            std::fseek(file.get(), 0, SEEK_SET);
            if (size >= 0)
                curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
            curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &CurlReadFile);
            curl_easy_setopt(m_curl, CURLOPT_READDATA, file.get());
        } else {
            std::string text;
            char chunk[16384];
            std::size_t n;
            while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
                text.append(chunk, n);
            if (std::ferror(file.get()))
                return fail(std::strerror(errno));
            wire = ToCrLfLines(text);
            curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(wire.size()));
            curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &ReadMemory);
            curl_easy_setopt(m_curl, CURLOPT_READDATA, &reader);
        }
        CurlTransfer transfer{m_shared.get(), &progress};
        curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, &transfer);
        const long start = std::ftell(file.get());
        const auto rewind = [&] {
            std::fseek(file.get(), start, SEEK_SET);
            reader.pos = 0;
        };
        CURLcode rc = Perform(rewind);
        if (rc != CURLE_OK && m_passive && PassiveFailed(rc, m_replies) && !m_shared->Cancelled()) {
            // Again with the server connecting back to us.
            rewind();
            SwitchToActive();
            rc = Perform(rewind);
        }
        if (rc != CURLE_OK && DataConnectionLost() && !m_shared->Cancelled()) {
            rewind();
            rc = Perform(rewind);
        }
        curl_easy_setopt(m_curl, CURLOPT_PREQUOTE, nullptr);
        curl_easy_setopt(m_curl, CURLOPT_POSTQUOTE, nullptr);
        curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, &m_idle);
        m_curlType = 'I';
        m_serverType = type == FtpTransferType::Ascii ? 'A' : 'I';
        if (rc == CURLE_OK)
            return true;
        const bool stored = HasReply(m_replies, "226") || HasReply(m_replies, "250");
        if (rc == CURLE_QUOTE_ERROR && stored && !m_shared->Cancelled()) {
            // Whole on the server, but not renamed over the old file: some
            // servers rename only onto a free name.
            if (Quote({"*DELE " + remoteName, "RNFR " + partName, "RNTO " + remoteName}))
                return true;
            const std::string why = "the server did not rename " + partName + " to " + remoteName;
            Quote({"*DELE " + partName});
            return fail(why);
        }
        FtpFailure f{Reason(rc, m_error.get()), rc == CURLE_OPERATION_TIMEDOUT, ServerGone(rc)};
        // The server had begun the file: take away what it holds of it.
        if (viaPart && !f.lost && !m_shared->Cancelled() && (HasReply(m_replies, "150") || HasReply(m_replies, "125")))
            Quote({"*DELE " + partName});
        if (failure)
            *failure = f;
        return false;
    }

    Result<std::vector<std::string>> List(const std::string& pattern) override
    {
        // libcurl lists in ASCII and turns CR LF and a lone CR into LF before
        // its write callback, so a name holding a line break would arrive as
        // harmless-looking pieces. The bytes are taken as they came off the
        // data connection instead (its debug feed, before any conversion),
        // and the server is asked for a binary listing whenever libcurl will
        // not send its own TYPE A after ours.
        std::string listing;
        Reset(m_base);
        curl_easy_setopt(m_curl, CURLOPT_DIRLISTONLY, 1L);
        m_handles->dialogue.dataIn = &listing;
        const bool binary = m_curlType == 'A';
        CurlSlist quote;
        if (binary)
            quote = CurlSlist("TYPE I");
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, quote.list);
        const auto rewind = [&listing] { listing.clear(); };
        CURLcode rc = Perform(rewind);
        if (rc != CURLE_OK && m_passive && PassiveFailed(rc, m_replies) && !m_shared->Cancelled()) {
            rewind();
            SwitchToActive();
            rc = Perform(rewind);
        }
        if (rc != CURLE_OK && DataConnectionLost() && !m_shared->Cancelled()) {
            rewind();
            rc = Perform(rewind);
        }
        m_handles->dialogue.dataIn = nullptr;
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, nullptr);
        m_curlType = 'A';
        m_serverType = binary ? 'I' : 'A';
        if (Reconnected())
            m_serverType = 'A';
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
        // "*": a refused delete is not a failure of the connection (libcurl
        // would drop it); the server's reply code tells the result.
        return Quote({"*DELE " + remoteName});
    }

private:
    // Sends the commands (names already checked) on the control connection.
    // True when the last one was answered with a 2xx code.
    bool Quote(const std::vector<std::string>& commands)
    {
        Reset(m_base);
        CurlSlist quote;
        for (const std::string& c : commands)
            quote.Append(c);
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, quote.list);
        const CURLcode rc = Perform();
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, nullptr);
        long code = 0;
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &code);
        if (Reconnected())
            m_curlType = m_serverType = 0;
        return rc == CURLE_OK && code >= 200 && code < 300;
    }

    // The server lost the data connection on its side, and said so ("522 ...
    // session reuse required", "426 Failure reading network stream": libcurl
    // 7.88 with TLS 1.3): worth once more on a fresh one.
    bool DataConnectionLost() const { return HasReply(m_replies, "522") || HasReply(m_replies, "426"); }

    // The server could not be reached again: the last try (on a new
    // connection, the kept one being gone) got not a word from it.
    bool ServerGone(CURLcode rc) const
    {
        if (!m_replies.empty())
            return false;
        switch (rc) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR: return true;
        default: return false;
        }
    }

    // Runs the operation; once more, on a new connection, when the server
    // had closed the one we kept (a 421 goodbye at its idle timeout or at a
    // restart). `rewind` puts the operation's input and output back to the
    // start. A file sent again replaces what the first try left.
    CURLcode Perform(const std::function<void()>& rewind = {})
    {
        CURLcode rc = PerformOnce();
        if (rc != CURLE_OK && ClosedByServer(rc) && !m_shared->Cancelled()) {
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
        m_error[0] = '\0';
        m_replies.clear();
        m_handles->dialogue.Clear();
        const CURLcode rc = PerformInSteps(*m_handles);
        if (Reconnected()) {  // AUTH TLS and PROT P taken or not, on the new connection
            m_tls = m_shared->options.security != FtpSecurity::None && HasReply(m_replies, "234");
            m_dataTls = m_tls && m_handles->dialogue.DataProtected();
        }
        return rc;
    }

    // The kept control connection was gone when the operation ran on it.
    bool ClosedByServer(CURLcode rc) const
    {
        if (Reconnected())
            return false;  // a new connection failed: nothing to retry
        long code = 0;
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &code);
        switch (rc) {
        case CURLE_OPERATION_TIMEDOUT: return code == 421;  // libcurl's reading of "421 closing"
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING: return true;
        default: return false;
        }
    }

    void SwitchToActive()
    {
        m_passive = false;
        curl_easy_setopt(m_curl, CURLOPT_FTPPORT, "-");
    }

    // Per-operation options back to their neutral values; the connection,
    // login, mode and timeouts set at connect stay.
    void Reset(const std::string& url)
    {
        curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(m_curl, CURLOPT_DIRLISTONLY, 0L);
        curl_easy_setopt(m_curl, CURLOPT_TRANSFERTEXT, 0L);
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, nullptr);
        curl_easy_setopt(m_curl, CURLOPT_PREQUOTE, nullptr);
        curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &CurlWriteString);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &m_discard);
        m_discard.clear();
    }

    // The last try opened a new control connection: the server greeted us.
    // (libcurl's count of new connections includes passive data connections.)
    bool Reconnected() const { return HasReply(m_replies, "220"); }

    std::unique_ptr<CurlHandles> m_handles;
    CURL* m_curl;  // m_handles->easy
    std::string m_base;      // "ftp://host:port/"
    std::shared_ptr<CurlSessionShared> m_shared;
    bool m_tls;  // AUTH TLS taken on the control connection in use
    bool m_dataTls;  // PROT P taken there
    bool m_passive;
    std::unique_ptr<char[]> m_error;  // CURLOPT_ERRORBUFFER
    CurlTransfer m_idle{m_shared.get(), nullptr};
    char m_curlType = 0;     // the transfer type libcurl believes is set
    char m_serverType = 0;   // the transfer type the server is in
    std::string m_discard;
    std::string m_replies;  // the server's reply lines of the last try
};

class CurlFtpSession final : public FtpSessionHandle {
public:
    CurlFtpSession(std::string agent, std::optional<std::string> proxyHost, const FtpOptions& options)
        : m_agent(std::move(agent)), m_proxyHost(std::move(proxyHost)), m_shared(std::make_shared<CurlSessionShared>())
    {
        m_shared->options = options;
    }

    std::string LastFailure() const override { return m_failure; }
    void SetCancelCheck(std::function<bool()> cancelled) override { m_shared->cancelCheck = std::move(cancelled); }
    std::function<void()> Aborter() override
    {
        return [shared = m_shared] { shared->Abort(); };
    }

    std::unique_ptr<FtpConnection> Connect(const std::string& server, const std::string& user,
                                           const std::string& password) override
    {
        m_failure.clear();
        const auto address = ParseFtpAddress(server);
        if (!address) {
            m_failure = "\"" + server + "\" is no server address";
            return nullptr;
        }
        auto handles = std::make_unique<CurlHandles>();
        CURL* curl = handles->easy;
        if (!handles->Ok()) {
            m_failure = "no FTP client";
            return nullptr;
        }
        const FtpOptions& options = m_shared->options;
        auto errorBuffer = std::make_unique<char[]>(CURL_ERROR_SIZE);
        errorBuffer[0] = '\0';
        const bool v6 = address->host.find(':') != std::string::npos;
        const std::string base = "ftp://" + (v6 ? "[" + address->host + "]" : address->host) + ":" +
                                 std::to_string(address->port) + "/";
        curl_easy_setopt(curl, CURLOPT_URL, base.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
        curl_easy_setopt(curl, CURLOPT_USERAGENT, m_agent.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer.get());
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, kAcceptTimeoutMs);
        // A transfer moving less than 1 byte a second, or a server that does
        // not answer, for this long has stalled.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, options.stallSeconds);
        curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
        curl_easy_setopt(curl, CURLOPT_MAXCONNECTS, 1L);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlOnProgress);
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &CurlOpenSocket);
        curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, m_shared.get());
        curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &CurlCloseSocket);
        curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, m_shared.get());
        CurlTransfer connecting{m_shared.get(), nullptr};
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &connecting);

        // TLS on the control and the data connections (AUTH TLS, PROT P):
        // when offered, or required (then nothing, not even the user name,
        // goes out unless the server takes AUTH TLS).
        switch (options.security) {
        case FtpSecurity::Automatic: curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY)); break;
        case FtpSecurity::Required:
        case FtpSecurity::Sftp:  // SFTP goes to its own client; never plain FTP for it here
            curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
            break;
        case FtpSecurity::None: curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE)); break;
        }
        curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
        // TLS 1.2 at most: with TLS 1.3 the server's session tickets come
        // after the handshake, and Debian 12's libcurl (7.88) neither resumes
        // the control connection's session on every data connection (vsftpd
        // refuses the file: "522 ... session reuse required") nor reads the
        // tickets off a data connection before closing it (the unread bytes
        // turn the close into a reset, and the server keeps part of the file:
        // "426 Failure reading network stream").
        curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        // An extra authority (a test's or the demo's own) beside the
        // system's: the bundle is replaced, the system's folder stays.
        if (const char* extra = std::getenv("SNAPWELL_CA_FILE"); extra && *extra) {
            curl_easy_setopt(curl, CURLOPT_CAINFO, extra);
            curl_easy_setopt(curl, CURLOPT_CAPATH, kSystemCertificates);
        }

        bool passive = options.dataMode == FtpDataMode::PassiveFirst;
        if (m_proxyHost) {
            // Through an HTTP proxy's tunnel the server cannot connect back,
            // so data connections are passive there.
            const std::string proxy = "http://" + *m_proxyHost + ":21";
            curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
            curl_easy_setopt(curl, CURLOPT_HTTPPROXYTUNNEL, 1L);
            passive = true;
        } else {
            curl_easy_setopt(curl, CURLOPT_PROXY, "");  // no proxy from the environment
            if (!passive)
                curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
        }
        // Connect and log in now, so a wrong password, a dead host or a
        // certificate we cannot trust shows here and not at the first file.
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        std::string discard;
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlWriteString);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &discard);
        // The server's replies tell whether it took AUTH TLS (234).
        std::string replies;
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CurlWriteString);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &replies);
        CURLcode rc = m_shared->Cancelled() ? CURLE_ABORTED_BY_CALLBACK : PerformInSteps(*handles);
        if (rc == CURLE_SSL_CONNECT_ERROR && !m_shared->Cancelled()) {
            // A server that will not speak TLS 1.2 (vsftpd's stock cipher
            // list with an EC certificate): TLS 1.3 then, with its limits.
            curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
            replies.clear();
            errorBuffer[0] = '\0';
            handles->dialogue.Clear();
            rc = PerformInSteps(*handles);
        }
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, nullptr);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, nullptr);
        const bool tls = options.security != FtpSecurity::None && HasReply(replies, "234");
        const bool dataTls = tls && handles->dialogue.DataProtected();
        if (rc != CURLE_OK) {
            m_failure = address->host + ": " + Reason(rc, errorBuffer.get());
            handles.reset();  // before the buffers it points to
            return nullptr;
        }
        curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
        return std::make_unique<CurlFtpConnection>(std::move(handles), base, m_shared, tls, dataTls, passive,
                                                   std::move(errorBuffer));
    }

private:
    std::string m_agent;
    std::optional<std::string> m_proxyHost;
    std::shared_ptr<CurlSessionShared> m_shared;
    std::string m_failure;
};

class CurlFtpClient final : public FtpClient {
public:
    CurlFtpClient() { CurlGlobalInit(); }

    std::unique_ptr<FtpSessionHandle> OpenSession(const std::string& agent,
                                                  const std::optional<std::string>& proxyHost,
                                                  const FtpOptions& options) override
    {
        std::optional<std::string> proxy;
        if (proxyHost) {
            // A host name only: the proxy port is always 21.
            const auto parsed = ParseFtpAddress(*proxyHost);
            if (!parsed || proxyHost->find(':') != std::string::npos)
                return nullptr;
            proxy = parsed->host;
        }
        return std::make_unique<CurlFtpSession>(agent, proxy, options);
    }
};

}  // namespace

std::unique_ptr<FtpClient> MakeCurlFtpClient()
{
    return std::make_unique<CurlFtpClient>();
}

}  // namespace snapwell
