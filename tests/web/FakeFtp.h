#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "web/FtpClient.h"

// An FTP client double for window tests: a folder of names in memory, the
// sessions and connections it was asked for, and switches to make opening
// or connecting fail. The jobs call it on their worker thread; a test reads
// the state once the window has shown the job's result.
namespace snapwell::test {

class FakeFtpClient final : public FtpClient {
public:
    struct Put {
        std::string local;
        std::string remote;
        FtpTransferType type;
    };

    // Shared with the handles it gives out (they may outlive a test's view).
    struct State {
        bool openFails = false;
        bool connectFails = false;
        bool listFails = false;
        std::string stallOn;  // the put of this name stalls
        std::vector<std::optional<std::string>> sessions;  // proxy host per opened session
        std::vector<FtpOptions> options;                   // per opened session
        std::string connectFailure = "127.0.0.1: Login denied";
        std::vector<std::string> connects;                 // "server user"
        std::vector<Put> puts;
        std::vector<std::string> deletes;
        std::vector<std::string> files;  // the login folder, in listing order
        std::function<void()> onPut;   // runs inside each put (on the job's thread)
        std::function<void()> onList;  // runs inside each listing
        std::atomic<int> liveSessions{0};
        std::atomic<int> liveConnections{0};
        std::function<bool()> cancelCheck;  // the running job's (job thread only)
        bool Cancelled() const { return cancelCheck && cancelCheck(); }
        std::atomic<bool> inCall{false};  // a put or listing has begun
    };

    std::shared_ptr<State> state = std::make_shared<State>();

    std::unique_ptr<FtpSessionHandle> OpenSession(const std::string& agent,
                                                  const std::optional<std::string>& proxyHost,
                                                  const FtpOptions& options) override;
};

}  // namespace snapwell::test
