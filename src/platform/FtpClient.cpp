#include "platform/FtpClient.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include <curl/curl.h>

#include "common/ErrorNumbers.h"
#include "web/FtpRules.h"

namespace snapwell {

namespace {

constexpr long kConnectTimeoutSeconds = 30;
constexpr long kAcceptTimeoutMs = 30000;
// A transfer that moves less than 1 byte a second for this long has stalled.
constexpr long kStallSeconds = 60;

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Escape(CURL* curl, const std::string& name)
{
    char* e = curl_easy_escape(curl, name.data(), static_cast<int>(name.size()));
    std::string out = e ? e : "";
    curl_free(e);
    return out;
}

struct CurlSlist {
    curl_slist* list = nullptr;
    CurlSlist() = default;
    explicit CurlSlist(const std::string& line) { list = curl_slist_append(nullptr, line.c_str()); }
    ~CurlSlist() { curl_slist_free_all(list); }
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

size_t ReadFile(char* buffer, size_t size, size_t count, void* user)
{
    auto* f = static_cast<std::FILE*>(user);
    const std::size_t n = std::fread(buffer, 1, size * count, f);
    if (n == 0 && std::ferror(f))
        return CURL_READFUNC_ABORT;
    return n;
}

size_t WriteString(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// The bytes of a transfer as received, before libcurl converts line ends.
int CaptureDataIn(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    if (type == CURLINFO_DATA_IN)
        static_cast<std::string*>(user)->append(data, size);
    return 0;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

class CurlFtpConnection final : public FtpConnection {
public:
    CurlFtpConnection(CURL* curl, std::string base) : m_curl(curl), m_base(std::move(base)) {}
    ~CurlFtpConnection() override { curl_easy_cleanup(m_curl); }

    bool PutFile(const std::string& localHostPath, const std::string& remoteName, FtpTransferType type) override
    {
        if (!IsSafeFtpName(remoteName))
            return false;
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(localHostPath.c_str(), "rb"));
        if (!file)
            return false;
        Reset(m_base + Escape(m_curl, remoteName));
        curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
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
            curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &ReadFile);
            curl_easy_setopt(m_curl, CURLOPT_READDATA, file.get());
        } else {
            std::string text;
            char chunk[16384];
            std::size_t n;
            while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
                text.append(chunk, n);
            if (std::ferror(file.get()))
                return false;
            wire = ToCrLfLines(text);
            curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(wire.size()));
            curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &ReadMemory);
            curl_easy_setopt(m_curl, CURLOPT_READDATA, &reader);
        }
        const CURLcode rc = curl_easy_perform(m_curl);
        curl_easy_setopt(m_curl, CURLOPT_PREQUOTE, nullptr);
        m_curlType = 'I';
        m_serverType = type == FtpTransferType::Ascii ? 'A' : 'I';
        return rc == CURLE_OK;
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
        curl_easy_setopt(m_curl, CURLOPT_DEBUGFUNCTION, &CaptureDataIn);
        curl_easy_setopt(m_curl, CURLOPT_DEBUGDATA, &listing);
        curl_easy_setopt(m_curl, CURLOPT_VERBOSE, 1L);
        const bool binary = m_curlType == 'A';
        CurlSlist quote;
        if (binary)
            quote = CurlSlist("TYPE I");
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, quote.list);
        const CURLcode rc = curl_easy_perform(m_curl);
        curl_easy_setopt(m_curl, CURLOPT_VERBOSE, 0L);
        curl_easy_setopt(m_curl, CURLOPT_DEBUGFUNCTION, nullptr);
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, nullptr);
        m_curlType = 'A';
        m_serverType = binary ? 'I' : 'A';
        if (Reconnected())
            m_serverType = 'A';
        if (rc != CURLE_OK)
            return Error{err::kDeviceIo, curl_easy_strerror(rc)};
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
        Reset(m_base);
        // "*": a refused delete is not a failure of the connection (libcurl
        // would drop it); the server's reply code tells the result.
        CurlSlist quote("*DELE " + remoteName);
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, quote.list);
        const CURLcode rc = curl_easy_perform(m_curl);
        curl_easy_setopt(m_curl, CURLOPT_QUOTE, nullptr);
        long code = 0;
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &code);
        if (Reconnected())
            m_curlType = m_serverType = 0;
        return rc == CURLE_OK && code >= 200 && code < 300;
    }

private:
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
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &WriteString);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &m_discard);
        m_discard.clear();
    }

    // The last operation had to open a new control connection.
    bool Reconnected() const
    {
        long connects = 0;
        curl_easy_getinfo(m_curl, CURLINFO_NUM_CONNECTS, &connects);
        return connects > 0;
    }

    CURL* m_curl;
    std::string m_base;      // "ftp://host:port/"
    char m_curlType = 0;     // the transfer type libcurl believes is set
    char m_serverType = 0;   // the transfer type the server is in
    std::string m_discard;
};

class CurlFtpSession final : public FtpSessionHandle {
public:
    CurlFtpSession(std::string agent, std::optional<std::string> proxyHost)
        : m_agent(std::move(agent)), m_proxyHost(std::move(proxyHost))
    {
    }

    std::unique_ptr<FtpConnection> Connect(const std::string& server, const std::string& user,
                                           const std::string& password) override
    {
        const auto address = ParseFtpAddress(server);
        if (!address)
            return nullptr;
        CURL* curl = curl_easy_init();
        if (!curl)
            return nullptr;
        const bool v6 = address->host.find(':') != std::string::npos;
        const std::string base = "ftp://" + (v6 ? "[" + address->host + "]" : address->host) + ":" +
                                 std::to_string(address->port) + "/";
        curl_easy_setopt(curl, CURLOPT_URL, base.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
        curl_easy_setopt(curl, CURLOPT_USERAGENT, m_agent.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, kAcceptTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
        curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
        curl_easy_setopt(curl, CURLOPT_MAXCONNECTS, 1L);
        if (m_proxyHost) {
            // Through an HTTP proxy's tunnel the server cannot connect back,
            // so data connections are passive there.
            const std::string proxy = "http://" + *m_proxyHost + ":21";
            curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
            curl_easy_setopt(curl, CURLOPT_HTTPPROXYTUNNEL, 1L);
        } else {
            curl_easy_setopt(curl, CURLOPT_PROXY, "");  // no proxy from the environment
            curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
        }
        // Connect and log in now, so a wrong password or a dead host shows
        // here and not at the first file.
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        std::string discard;
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteString);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &discard);
        if (curl_easy_perform(curl) != CURLE_OK) {
            curl_easy_cleanup(curl);
            return nullptr;
        }
        return std::make_unique<CurlFtpConnection>(curl, base);
    }

private:
    std::string m_agent;
    std::optional<std::string> m_proxyHost;
};

class CurlFtpClient final : public FtpClient {
public:
    CurlFtpClient() { GlobalInit(); }

    std::unique_ptr<FtpSessionHandle> OpenSession(const std::string& agent,
                                                  const std::optional<std::string>& proxyHost) override
    {
        std::optional<std::string> proxy;
        if (proxyHost) {
            // A host name only: the proxy port is always 21.
            const auto parsed = ParseFtpAddress(*proxyHost);
            if (!parsed || proxyHost->find(':') != std::string::npos)
                return nullptr;
            proxy = parsed->host;
        }
        return std::make_unique<CurlFtpSession>(agent, proxy);
    }
};

}  // namespace

std::unique_ptr<FtpClient> MakeCurlFtpClient()
{
    return std::make_unique<CurlFtpClient>();
}

}  // namespace snapwell
