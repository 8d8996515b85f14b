/*
 * Decides, one reply at a time, how the connection is secured and logged in before the mail
 * dialogue takes over. OnReply moves a private state through the greeting, EHLO, STARTTLS, the TLS
 * handshake and AUTH, and OnEncrypted resumes after the handshake by asking EHLO again. Each step
 * returns an Action for the caller to carry out. A hand-over leaves the greeting and the last EHLO
 * session for the dialogue. Once Fail or HandOver has run, further replies get empty actions.
 */
#include "web/SmtpOpening.h"

#include "web/MailHeaders.h"
#include "web/SmtpDialogue.h"

namespace snapwell {

namespace {

const std::string kCrLf = "\r\n";

bool Offers(const std::vector<std::string>& extensions, const std::string& name)
{
    // A keyword matches on its own or followed by a space and parameters: "SIZE 35882577" offers
    // SIZE, but "SIZEX" does not.
    for (const std::string& e : extensions)
        if (e == name || e.rfind(name + " ", 0) == 0)
            return true;
    return false;
}

bool OffersAuth(const std::vector<std::string>& extensions, const std::string& mechanism)
{
    for (const std::string& e : extensions) {
        // Both "AUTH PLAIN" and "AUTH=PLAIN" forms are read. The mechanisms start after the fifth
        // character and are split at spaces, so "AUTH LOGIN PLAIN" finds PLAIN at offset 11.
        if (e.rfind("AUTH ", 0) != 0 && e.rfind("AUTH=", 0) != 0)
            continue;
        std::size_t start = 5;
        while (start < e.size()) {
            std::size_t end = e.find(' ', start);
            if (end == std::string::npos)
                end = e.size();
            if (e.compare(start, end - start, mechanism) == 0)
                return true;
            start = end + 1;
        }
    }
    return false;
}

}  // namespace

MailTransport ChooseMailTransport(std::uint16_t port, MailSecurity security)
{
    // An explicit setting always wins; only Automatic looks at the port.
    switch (security) {
    case MailSecurity::None: return MailTransport::Plain;
    case MailSecurity::Tls: return MailTransport::ImplicitTls;
    case MailSecurity::StartTls: return MailTransport::StartTlsRequired;
    case MailSecurity::Automatic: break;
    }
    if (port == 465)
        return MailTransport::ImplicitTls;
    if (port == 587)
        return MailTransport::StartTlsRequired;
    return MailTransport::StartTlsIfOffered;
}

std::vector<std::string> EhloExtensions(const std::string& reply)
{
    std::vector<std::string> out;
    bool first = true;
    std::size_t start = 0;
    while (start < reply.size()) {
        std::size_t end = reply.find(kCrLf, start);
        if (end == std::string::npos)
            end = reply.size();
        const std::string line = reply.substr(start, end - start);
        // This step skips the CR LF; after a final CR LF, start reaches the end of the text and
        // the loop stops.
        start = end + 2;
        if (first) {  // the server's name, not an extension
            first = false;
            continue;
        }
        // Lines under four characters hold no extension; otherwise the first four characters,
        // "250-" or "250 ", are dropped.
        if (line.size() < 4)
            continue;
        std::string ext = line.substr(4);
        // Only ASCII letters are raised to upper case, so "250-8bitmime" yields "8BITMIME".
        for (char& c : ext)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        out.push_back(ext);
    }
    return out;
}

SmtpOpening::SmtpOpening(MailTransport transport, std::optional<MailLogin> login, std::string host,
                         std::string localHost)
    : m_transport(transport), m_login(std::move(login)), m_host(std::move(host)), m_localHost(std::move(localHost))
{
    // An empty user counts as no login, so neither Refusal nor AUTH comes into play.
    if (m_login && m_login->User.empty())
        m_login.reset();
}

std::optional<std::string> SmtpOpening::Refusal() const
{
    // This is checked before connecting, so a login with the security set to none stops before any
    // connection is made.
    if (m_login && m_transport == MailTransport::Plain)
        return "The mail login is only sent over an encrypted connection, and the mail security is set to none.";
    return std::nullopt;
}

std::string SmtpOpening::Ehlo() const
{
    return "EHLO " + m_localHost + kCrLf;
}

SmtpOpening::Action SmtpOpening::Fail(std::string why)
{
    m_state = State::Failed;
    Action a;
    a.Failure = std::move(why);
    a.Status = "Error sending mail...";
    return a;
}

SmtpOpening::Action SmtpOpening::HandOver()
{
    m_state = State::Done;
    Action a;
    a.HandOver = true;
    return a;
}

bool SmtpOpening::TlsWanted() const
{
    // With StartTlsIfOffered, a login makes TLS wanted, so a server without STARTTLS leads to a
    // failure instead of a plain session.
    return m_transport == MailTransport::StartTlsRequired || m_transport == MailTransport::ImplicitTls ||
           (m_transport == MailTransport::StartTlsIfOffered && m_login);
}

SmtpOpening::Action SmtpOpening::OnEncrypted()
{
    m_secure = true;
    // Any state other than Handshake means TLS from the start, and the state is then still
    // Greeting.
    if (m_state != State::Handshake)
        return {};  // TLS from the start: the greeting is still to come
    // What the server offered before TLS no longer holds: ask again.
    m_session = {};
    m_state = State::Ehlo;
    Action a;
    a.Sends = {Ehlo()};
    return a;
}

SmtpOpening::Action SmtpOpening::AfterEhlo(const std::string& reply)
{
    const int code = ReplyCode(reply);
    // A refused EHLO leaves no extensions and an all-false session, which the dialogue treats as a
    // HELO session.
    const std::vector<std::string> ext = code == 250 ? EhloExtensions(reply) : std::vector<std::string>{};
    m_session = {};
    if (code == 250)
        m_session = {true, Offers(ext, "PIPELINING"), Offers(ext, "8BITMIME")};
    if (!m_secure) {
        const bool needTls = m_transport == MailTransport::StartTlsRequired || m_login;
        // STARTTLS is taken whenever the server offers it, even when neither the setting nor a
        // login requires it.
        if (Offers(ext, "STARTTLS")) {
            m_state = State::StartTls;
            Action a;
            a.Sends = {"STARTTLS" + kCrLf};
            a.Status = "Securing the connection...";
            return a;
        }
        if (needTls)
            return Fail("The mail server " + m_host + " does not offer an encrypted connection (STARTTLS).");
        return HandOver();  // a plain server: the dialogue in the session EHLO opened
    }
    if (!m_login)
        return HandOver();  // an EHLO refused after TLS leaves HELO to the dialogue
    if (code != 250)
        return Fail("The mail server " + m_host + " refused EHLO: " + ReplyLine(reply));
    Action a;
    a.Status = "Logging in to mail server...";
    if (OffersAuth(ext, "PLAIN")) {
        m_state = State::Auth;
        // AUTH PLAIN sends NUL, the user, NUL and the password as Base64 in one command, then
        // waits for 235; PLAIN is preferred over LOGIN when both are offered.
        a.Sends = {"AUTH PLAIN " + Base64(std::string(1, '\0') + m_login->User + '\0' + m_login->Password) + kCrLf};
    } else if (OffersAuth(ext, "LOGIN")) {
        m_state = State::AuthUser;
        a.Sends = {"AUTH LOGIN" + kCrLf};
    } else {
        return Fail("The mail server " + m_host + " offers no login method SNAPWELL knows (PLAIN or LOGIN).");
    }
    return a;
}

SmtpOpening::Action SmtpOpening::OnReply(const std::string& reply)
{
    const int code = ReplyCode(reply);
    switch (m_state) {
    case State::Greeting:
        m_greeting = reply;
        // Any other greeting followed by a 220 would lead the dialogue past TLS.
        if (code != 220 && TlsWanted())
            return Fail("The mail server " + m_host + " did not say it was ready: " + ReplyLine(reply));
        // A refusing greeting, or nothing to set up: the dialogue answers it.
        if (code != 220 || m_transport == MailTransport::Plain)
            return HandOver();
        // A 220 on a connection that is secured or still to be secured: ask the server for its
        // extensions.
        m_state = State::Ehlo;
        // The fields in order are Sends, Status, StartTls, HandOver and Failure.
        return Action{{Ehlo()}, std::nullopt, false, false, std::nullopt};
    case State::Ehlo:
        return AfterEhlo(reply);
    case State::StartTls:
        if (code != 220)
            return Fail("The mail server " + m_host + " refused to start an encrypted connection: " + ReplyLine(reply));
        // No reply may arrive before OnEncrypted; the Handshake case fails on any reply.
        m_state = State::Handshake;
        return Action{{}, std::nullopt, true, false, std::nullopt};
    case State::AuthUser:
    case State::AuthPassword: {
        // Any answer other than a 334 prompt falls through to the login failure below.
        if (code != 334)
            break;
        const bool user = m_state == State::AuthUser;
        // The first 334 gets the user and the second gets the password; after that, 235 is awaited
        // in Auth.
        m_state = user ? State::AuthPassword : State::Auth;
        return Action{{Base64(user ? m_login->User : m_login->Password) + kCrLf}, std::nullopt, false, false,
                      std::nullopt};
    }
    case State::Auth:
        if (code == 235)
            return HandOver();
        break;
    case State::Handshake:
        return Fail("The mail server " + m_host + " sent text before the encrypted connection began.");
    case State::Done:
    case State::Failed:
        return {};
    }
    // Reached only from the AUTH states: an answer other than 334 to a LOGIN prompt, or an Auth
    // reply other than 235.
    return Fail("The mail server " + m_host + " refused the login for " + m_login->User + ": " + ReplyLine(reply));
}

}  // namespace snapwell
