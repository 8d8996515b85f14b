/*
 * Backs FakeFtpClient with a session and a connection that log every request into the shared State
 * and obey its switches. OpenSession logs the proxy host and options, then fails or returns a
 * FakeSession. Connect logs "server user", then fails or returns a FakeConnection, whose puts,
 * listings and deletes act on State::files. Each handle counts itself in liveSessions or
 * liveConnections from construction to destruction, so a test can see whether the window closed
 * it. The cancel check a window installs through its session is stored in State, where puts,
 * listings and test hooks read it.
 */
#include "web/FakeFtp.h"

#include <algorithm>

namespace snapwell::test {

namespace {

using State = FakeFtpClient::State;

class FakeConnection final : public FtpConnection {
public:
    explicit FakeConnection(std::shared_ptr<State> s) : m_s(std::move(s)) { ++m_s->liveConnections; }
    ~FakeConnection() override { --m_s->liveConnections; }

    FtpConnectionInfo Info() const override { return {false, true}; }

    bool PutFile(const std::string& local, const std::string& remote, FtpTransferType type,
                 const FtpProgress& progress, FtpFailure* failure) override
    {
        // A stalled name is recorded as a put but never reaches files. It reports a timed-out
        // failure without calling progress.
        if (remote == m_s->stallOn) {
            m_s->puts.push_back({local, remote, type});
            if (failure)
                *failure = {"Operation timed out", true};
            return false;
        }
        if (progress)
            progress(1, 1);
        m_s->puts.push_back({local, remote, type});
        // Set before the hook runs, so a test waiting on inCall knows the put has begun and may be
        // blocked inside onPut.
        m_s->inCall = true;
        if (m_s->onPut)
            m_s->onPut();
        // Checked after the hook: a put cancelled while blocked stays recorded, but its name is
        // not added to files.
        if (m_s->Cancelled())
            return false;
        // A repeated name is stored only once.
        if (std::find(m_s->files.begin(), m_s->files.end(), remote) == m_s->files.end())
            m_s->files.push_back(remote);
        return true;
    }
    Result<std::vector<std::string>> List(const std::string&) override
    {
        m_s->inCall = true;
        if (m_s->onList)
            m_s->onList();
        // Cancellation takes precedence over listFails; both return error 57.
        if (m_s->Cancelled())
            return Error{57, "cancelled"};
        if (m_s->listFails)
            return Error{57, "listing refused"};
        return m_s->files;
    }
    bool DeleteFile(const std::string& name) override
    {
        // Every request is logged, including names that are absent, for which the method returns
        // false.
        m_s->deletes.push_back(name);
        const auto it = std::find(m_s->files.begin(), m_s->files.end(), name);
        if (it == m_s->files.end())
            return false;
        m_s->files.erase(it);
        return true;
    }

private:
    std::shared_ptr<State> m_s;
};

class FakeSession final : public FtpSessionHandle {
public:
    explicit FakeSession(std::shared_ptr<State> s) : m_s(std::move(s)) { ++m_s->liveSessions; }
    ~FakeSession() override { --m_s->liveSessions; }

    std::unique_ptr<FtpConnection> Connect(const std::string& server, const std::string& user,
                                           const std::string&) override
    {
        m_s->connects.push_back(server + " " + user);
        // Cleared so that a success after a failure reports no leftover text.
        m_failure.clear();
        if (m_s->connectFails) {
            m_failure = m_s->connectFailure;
            return nullptr;
        }
        return std::make_unique<FakeConnection>(m_s);
    }
    std::string LastFailure() const override { return m_failure; }
    void SetCancelCheck(std::function<bool()> cancelled) override { m_s->cancelCheck = std::move(cancelled); }

private:
    std::string m_failure;
    std::shared_ptr<State> m_s;
};

}  // namespace

std::unique_ptr<FtpSessionHandle> FakeFtpClient::OpenSession(const std::string&,
                                                             const std::optional<std::string>& proxyHost,
                                                             const FtpOptions& options)
{
    // Recorded before openFails is checked, so failed opens are counted too.
    state->sessions.push_back(proxyHost);
    state->options.push_back(options);
    if (state->openFails)
        return nullptr;
    return std::make_unique<FakeSession>(state);
}

}  // namespace snapwell::test
