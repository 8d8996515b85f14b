#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/ConnectionSettings.h"
#include "web/SmtpDialogue.h"

// The connection layer under the mail dialogue: how the connection is
// secured (STARTTLS or TLS from the start) and the login, before the
// dialogue's own greeting answer. Pure logic: complete replies in, what to
// send and do out.
namespace snapwell {

enum class MailTransport {
    Plain,              // no TLS, no EHLO: the dialogue alone
    StartTlsIfOffered,  // EHLO; STARTTLS when the server offers it
    StartTlsRequired,   // EHLO; no STARTTLS is a failure
    ImplicitTls,        // TLS from the first byte
};

// 465 means TLS from the start, 587 STARTTLS; any other port STARTTLS
// when offered, unless the user chose otherwise.
MailTransport ChooseMailTransport(std::uint16_t port, MailSecurity security);

struct MailLogin {
    std::string User;
    std::string Password;
};

class SmtpOpening {
public:
    struct Action {
        std::vector<std::string> Sends;
        std::optional<std::string> Status;
        bool StartTls = false;               // begin the TLS handshake now
        bool HandOver = false;               // give Greeting() to the dialogue
        std::optional<std::string> Failure;  // why the mail cannot go; stop
    };

    SmtpOpening(MailTransport transport, std::optional<MailLogin> login, std::string host, std::string localHost);

    // Before connecting: a login never goes over a plain connection.
    std::optional<std::string> Refusal() const;

    // One complete reply. Where TLS is wanted, only a 220 greeting and a
    // STARTTLS that succeeded (or TLS from the start) lead on to the dialogue.
    Action OnReply(const std::string& reply);
    Action OnEncrypted();                      // the TLS handshake succeeded

    const std::string& Greeting() const { return m_greeting; }
    bool Done() const { return m_state == State::Done; }
    bool Secure() const { return m_secure; }
    // What the last EHLO answer allows the dialogue (no EHLO: a HELO session).
    const MailSession& Session() const { return m_session; }

private:
    enum class State { Greeting, Ehlo, StartTls, Handshake, AuthUser, AuthPassword, Auth, Done, Failed };
    Action Fail(std::string why);
    Action HandOver();
    Action AfterEhlo(const std::string& reply);
    bool TlsWanted() const;
    std::string Ehlo() const;

    MailTransport m_transport;
    std::optional<MailLogin> m_login;
    std::string m_host;
    std::string m_localHost;
    State m_state = State::Greeting;
    bool m_secure = false;
    std::string m_greeting;
    MailSession m_session;
};

// The EHLO answer's extensions, upper case, without the code: "STARTTLS",
// "AUTH PLAIN LOGIN", ...
std::vector<std::string> EhloExtensions(const std::string& reply);

}  // namespace snapwell
