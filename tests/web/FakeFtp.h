#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/FtpClient.h"

// An FTP client double for window tests: a folder of names in memory, the
// sessions and connections it was asked for, and switches to make opening
// or connecting fail.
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
        std::vector<std::optional<std::string>> sessions;  // proxy host per opened session
        std::vector<std::string> connects;                 // "server user"
        std::vector<Put> puts;
        std::vector<std::string> deletes;
        std::vector<std::string> files;  // the login folder, in listing order
        std::function<void()> onPut;   // runs inside each put
        std::function<void()> onList;  // runs inside each listing
        int liveSessions = 0;
        int liveConnections = 0;
    };

    std::shared_ptr<State> state = std::make_shared<State>();

    std::unique_ptr<FtpSessionHandle> OpenSession(const std::string& agent,
                                                  const std::optional<std::string>& proxyHost) override;
};

}  // namespace snapwell::test
