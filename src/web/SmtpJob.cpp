/*
 * Runs one mail send over a QSslSocket on the caller's thread: Start builds the header lines and
 * an SmtpOpening and connects, and from then on the socket's signals drive everything. Arriving
 * text is gathered by m_replies into complete arrivals. TakeArrival feeds them to the opening one
 * reply at a time until it hands over; after that, whole arrivals go to OnMailArrival with m_mail.
 * ApplyOpening and ApplyDialogue turn the results into socket writes and signals. One timer,
 * restarted at connect and at every send, bounds each wait, and every outcome passes through End,
 * which sets m_ended so that no slot acts afterwards.
 */
#include "web/SmtpJob.h"

#include <QDateTime>
#include <QHostInfo>
#include <QRandomGenerator>
#include <QSslSocket>

#include "common/ErrorNumbers.h"
#include "platform/QtText.h"
#include "platform/TlsTrust.h"
#include "web/MailHeaders.h"

namespace snapwell {

namespace {

// The port used when the server text gives no valid port of its own.
constexpr std::uint16_t kSmtpPort = 25;
constexpr const char* kNotSent = "Your E-Mail Message was not sent.";

// The Windows socket number of a socket failure, as the messages show it.
int SocketErrorNumber(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return err::kSocketRefused;
    case QAbstractSocket::HostNotFoundError: return err::kSocketHostNotFound;
    case QAbstractSocket::SocketTimeoutError: return err::kSocketTimedOut;
    case QAbstractSocket::SocketAccessError: return 10013;      // permission denied
    case QAbstractSocket::SocketResourceError: return 10055;    // no buffer space
    case QAbstractSocket::NetworkError: return 10051;           // network unreachable
    case QAbstractSocket::AddressInUseError: return 10048;
    case QAbstractSocket::SocketAddressNotAvailableError: return 10049;
    case QAbstractSocket::UnsupportedSocketOperationError: return 10045;
    case QAbstractSocket::RemoteHostClosedError: return 10054;  // reset by peer
    default: return 10053;                                      // connection aborted
    }
}

std::string UniquePart()
{
    // Four random 32-bit values, each written as eight hex digits padded with zeros (0xabc gives
    // "00000abc"), then a dot and the seconds since the epoch; this forms the unique part of the
    // Message-ID.
    QString hex;
    for (int i = 0; i < 4; ++i)
        hex += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
    return S(hex) + "." + std::to_string(QDateTime::currentSecsSinceEpoch());
}

}  // namespace

SmtpJob::SmtpJob(MailJobRequest request, QObject* parent) : Job(parent), m_request(std::move(request))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SmtpJob::OnTimeout);
}

SmtpJob::~SmtpJob()
{
    Cancel();
}

void SmtpJob::Start()
{
    // A second Start does nothing, so the connection and its signal wiring are set up only once.
    if (m_started)
        return;
    m_started = true;
    const ServerAddress server = ParseServerAddress(m_request.Server, kSmtpPort);
    m_host = Q(server.Host);
    m_port = server.Port;

    MailValues& v = m_request.Values;
    // Filled in only when the caller gave no name; the same name goes to the opening for EHLO and
    // stays in the values that the dialogue reads.
    if (v.LocalHostName.empty())
        v.LocalHostName = S(QHostInfo::localHostName());
    const QDateTime now = QDateTime::currentDateTime();
    HeaderFields h;
    // The UTC offset is in seconds and is divided by 60 to give minutes, so a 7200-second offset
    // becomes 120.
    h.Date = MailDate(now.toSecsSinceEpoch(), now.offsetFromUtc() / 60);
    h.From = v.UserEmail;
    h.To = AddressList(v.MailTo);
    h.MessageId = MessageIdFor(UniquePart(), v.UserEmail);
    // The headers are built once and kept in Values, where every later dialogue step reads them.
    v.Headers = BuildMailHeaders(h);

    std::optional<MailLogin> login;
    // An empty user name means no login; the opening also drops any login whose user is empty.
    if (!m_request.Connection.MailUser.empty())
        login = MailLogin{m_request.Connection.MailUser, m_request.Connection.MailPassword};
    const MailTransport transport = ChooseMailTransport(m_port, m_request.Connection.mailSecurity);
    // The opening must exist before the socket does: its Refusal is checked first, and OnEncrypted
    // and ApplyOpening use m_opening without a check.
    m_opening.emplace(transport, login, server.Host, v.LocalHostName);
    if (const auto refusal = m_opening->Refusal()) {
        // Reported after Start returns, like every other outcome.
        QTimer::singleShot(0, this, [this, text = Q(*refusal)] { Fail(QStringLiteral("Error sending mail..."), text); });
        return;
    }

    // The socket is parented to the job, so it is deleted along with the job.
    m_socket = new QSslSocket(this);
    // The certificate is checked against the host as typed, without the port.
    m_socket->setPeerVerifyName(m_host);
    connect(m_socket, &QSslSocket::connected, this, &SmtpJob::OnConnected);
    connect(m_socket, &QSslSocket::encrypted, this, &SmtpJob::OnEncrypted);
    connect(m_socket, &QSslSocket::readyRead, this, &SmtpJob::OnReadyRead);
    connect(m_socket, &QSslSocket::disconnected, this, &SmtpJob::OnDisconnected);
    connect(m_socket, &QSslSocket::errorOccurred, this, &SmtpJob::OnError);
    connect(m_socket, &QSslSocket::sslErrors, this, &SmtpJob::OnSslErrors);
    // A server may drip its reply: never keep more than a reply can hold.
    m_socket->setReadBufferSize(static_cast<qint64>(ReplyAssembler::kLongest));
    // The timer starts before connecting, so a connection that never completes times out just like
    // a silent server.
    m_timer.start(m_request.ReplyTimeout);
    // With TLS from the start, the trust settings go in before connecting; on the STARTTLS path,
    // ApplyOpening sets them just before the handshake.
    if (transport == MailTransport::ImplicitTls) {
        UseTrustedAuthorities();
        m_socket->connectToHostEncrypted(m_host, m_port);
    }
    else
        m_socket->connectToHost(m_host, m_port);
}

// Reading the system's authorities takes a while, so a plain connection
// never pays for it; they are read afresh for each connection that goes TLS.
void SmtpJob::UseTrustedAuthorities()
{
    m_socket->setSslConfiguration(TrustedTlsConfiguration());
}

void SmtpJob::OnCancel()
{
    m_ended = true;
    m_timer.stop();
    if (m_socket) {
        // Signals are cut before the abort, so the abort's own disconnected or error signals reach
        // no slot of this job.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

bool SmtpJob::Stopped()
{
    // m_ended covers both End and OnCancel; the base job's cancellation is checked as well.
    return m_ended || IsCancelled();
}

void SmtpJob::OnConnected()
{
    if (Stopped())
        return;
    // The greeting is due within the timeout counted from the moment of connection, not from
    // Start.
    m_timer.start(m_request.ReplyTimeout);
    emit Status(QStringLiteral("Connected to Server..."));
}

void SmtpJob::OnEncrypted()
{
    if (m_ended || Stopped())
        return;
    // Nothing may have been read ahead of the handshake: such text came
    // unprotected and could pose as the server's answers.
    if (!m_replies.Held().empty()) {
        Fail(QStringLiteral("Error sending mail..."),
             QStringLiteral("The mail server ") + m_host +
                 QStringLiteral(" sent text before the encrypted connection began."));
        return;
    }
    // With TLS from the start this returns an empty action and the job waits for the greeting;
    // after STARTTLS it sends EHLO again.
    ApplyOpening(m_opening->OnEncrypted());
}

void SmtpJob::OnReadyRead()
{
    if (m_ended || Stopped())
        return;
    const QByteArray arrived = m_socket->readAll();
    if (arrived.isEmpty())
        return;
    // Arriving text does not restart the wait: a reply is due within the
    // time counted from its command, however slowly it trickles in.
    const auto arrival = m_replies.Add(arrived.toStdString());
    // TooLong is checked before the arrival is used: the held text has already been dropped, and
    // the job ends.
    if (m_replies.TooLong()) {
        Fail(QStringLiteral("Error sending mail..."), QStringLiteral("The mail server ") + m_host +
                                                          QStringLiteral(" sent a reply longer than 64 KiB."));
        return;
    }
    if (arrival)
        TakeArrival(*arrival);
}

void SmtpJob::TakeArrival(const std::string& arrival)
{
    // While the opening runs, one arrival may hold several replies, so each reply is given to it
    // separately.
    if (m_opening && !m_opening->Done()) {
        const std::vector<std::string> replies = SplitReplies(arrival);
        // The loop stops once a reply has ended the job, so a failed opening is fed nothing more.
        for (std::size_t i = 0; i < replies.size() && !m_ended; ++i) {
            ApplyOpening(m_opening->OnReply(replies[i]));
            if (m_opening->Done()) {
                // The rest of this arrival belongs to the dialogue.
                std::string rest;
                // The replies after the hand-over are joined again and passed to the dialogue as
                // one arrival, after the greeting that ApplyOpening has already given it.
                for (std::size_t k = i + 1; k < replies.size(); ++k)
                    rest += replies[k];
                if (!rest.empty() && !m_ended)
                    ApplyDialogue(OnMailArrival(m_mail, rest, m_request.Values));
                return;
            }
        }
        return;
    }
    ApplyDialogue(OnMailArrival(m_mail, arrival, m_request.Values));
}

void SmtpJob::ApplyOpening(const SmtpOpening::Action& a)
{
    // A failure stops here, and nothing from the same action is sent.
    if (a.Failure) {
        Fail(Q(a.Status.value_or("Error sending mail...")), Q(*a.Failure));
        return;
    }
    if (a.Status)
        emit Status(Q(*a.Status));
    for (const std::string& text : a.Sends)
        Send(text);
    if (a.StartTls) {
        UseTrustedAuthorities();
        m_socket->startClientEncryption();
    }
    if (a.HandOver) {
        // The session is copied before the greeting goes in, so the dialogue's very first step
        // already knows about EHLO, PIPELINING and 8BITMIME.
        m_mail.Session = m_opening->Session();
        ApplyDialogue(OnMailArrival(m_mail, m_opening->Greeting(), m_request.Values));
    }
}

void SmtpJob::ApplyDialogue(const MailStep& step)
{
    for (const std::string& text : step.Sends)
        Send(text);
    if (step.Status)
        emit Status(Q(*step.Status));
    if (step.RestorePointer)
        emit Settled();
    // Signals are cut before the orderly close, so the server hanging up afterwards never reaches
    // OnDisconnected to report a failure.
    if (step.CloseSocket) {
        m_socket->disconnect(this);
        m_socket->disconnectFromHost();
    }
    if (step.Message) {
        // End runs first, so the socket is already aborted and the state cleared by the time Done
        // or Failed is emitted.
        End();
        if (step.Sent)
            emit Done(Q(*step.Message));
        else
            emit Failed(Q(*step.Message), QString());
    }
}

void SmtpJob::Send(const std::string& text)
{
    m_socket->write(text.data(), static_cast<qint64>(text.size()));
    // Each command restarts the wait, so the timeout always counts from the latest send.
    m_timer.start(m_request.ReplyTimeout);
}

void SmtpJob::OnDisconnected()
{
    if (m_ended || Stopped())
        return;
    // Whatever came with the close is still a reply (221 and the close
    // often come together).
    if (m_socket->bytesAvailable() > 0)
        OnReadyRead();
    if (m_ended)
        return;
    // Closed after refusing the mail: its reply says why.
    Fail(QStringLiteral("Disconnected from mail server..."),
         QStringLiteral("The mail server ") + m_host + QStringLiteral(" closed the connection."), Q(m_mail.Refusal));
}

void SmtpJob::OnSslErrors(const QList<QSslError>& errors)
{
    if (Stopped())
        return;
    // Never ignored: the handshake fails and nothing is sent.
    m_certificateRefused = true;
    // Fail aborts the socket, so the handshake goes no further.
    Fail(QStringLiteral("Error sending mail..."), QStringLiteral("The certificate of the mail server ") + m_host +
                                                      QStringLiteral(" was refused: ") + DescribeTlsErrors(errors) +
                                                      QStringLiteral("."));
}

void SmtpJob::OnError()
{
    if (m_ended || Stopped())
        return;
    const QAbstractSocket::SocketError error = m_socket->error();
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;  // OnDisconnected says what happened
    if (error == QAbstractSocket::SslHandshakeFailedError) {
        Fail(QStringLiteral("Error sending mail..."), QStringLiteral("The secure connection to the mail server ") +
                                                          m_host + QStringLiteral(" failed: ") +
                                                          m_socket->errorString() + QStringLiteral("."));
        return;
    }
    const QString description = m_socket->errorString();
    const int number = SocketErrorNumber(error);
    // This path bypasses Fail: the message carries the socket error number and its description,
    // comes with its own title, and no status is emitted.
    End();
    emit Settled();
    emit Failed(QStringLiteral("Error!\r\n# ") + QString::number(number) + QStringLiteral("\r\n\r\n") + description,
                QStringLiteral("Mail Program Socket Error"));
}

void SmtpJob::OnTimeout()
{
    if (m_ended || Stopped())
        return;
    // Whole seconds come from integer division: 60000 ms reads "60 seconds", while 500 ms falls
    // below one second and reads "500 milliseconds".
    const qint64 seconds = m_request.ReplyTimeout.count() / 1000;
    const QString waited = seconds >= 1 ? QString::number(seconds) + QStringLiteral(" seconds")
                                        : QString::number(m_request.ReplyTimeout.count()) +
                                              QStringLiteral(" milliseconds");
    // Text held without its end: the server began a reply and never finished it.
    const QString what = m_replies.Held().empty() ? QStringLiteral(" did not answer for ")
                                                  : QStringLiteral(" did not finish its answer within ");
    Fail(QStringLiteral("No answer from mail server..."),
         QStringLiteral("The mail server ") + m_host + what + waited + QStringLiteral("."), Q(m_mail.Refusal));
}

void SmtpJob::Fail(const QString& status, const QString& reason, const QString& serverLine)
{
    // Only the first outcome is reported; any later failure finds m_ended already set.
    if (m_ended)
        return;
    End();
    emit Status(status);
    emit Settled();
    // The message is the reason, a blank line and the not-sent sentence, followed by another blank
    // line and the server's line when there is one.
    QString text = reason + QStringLiteral("\r\n\r\n") + QLatin1String(kNotSent);
    if (!serverLine.isEmpty())
        text += QStringLiteral("\r\n\r\n") + serverLine;
    emit Failed(text, QString());
}

void SmtpJob::End()
{
    m_ended = true;
    m_timer.stop();
    m_replies.Reset();
    // The dialogue state is reset, so Stage() reads idle after any end.
    m_mail = MailState{};
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

}  // namespace snapwell
