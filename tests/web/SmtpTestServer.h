#pragma once

#include <memory>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include "support/LocalPeer.h"

// Mail peers for tests: aiosmtpd run by Debian's Python on 127.0.0.1 with a
// free port, stopped by its process id.
namespace snapwell::test {

class TestCa;

class SmtpTestServer {
public:
    enum class Mode { Plain, StartTls, Tls };
    static constexpr const char* kUser = "ann.login";
    static constexpr const char* kPassword = "s3cret pass word";

    // Plain needs no certificate; the others use `ca`'s server certificate
    // and require the login above.
    explicit SmtpTestServer(Mode mode, const TestCa* ca = nullptr);
    ~SmtpTestServer() = default;
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    bool Started() const { return m_peer && m_peer->Started(); }
    int Port() const { return m_peer ? m_peer->Port() : 0; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(Port()); }
    // Accepted messages: from, to (list), data (Latin-1), tls, login.
    QList<QJsonObject> Messages() const;
    // Every command line the server read: verb, arg, tls; "<connect>" for a connection.
    QList<QJsonObject> Log() const;
    // Everything the server read, one text (to look for what must never arrive).
    QString LogText() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<LocalPeer> m_peer;
};

}  // namespace snapwell::test
