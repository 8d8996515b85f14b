#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <QSslError>
#include <QString>
#include <QTimer>

#include "common/ConnectionSettings.h"
#include "platform/Job.h"
#include "web/SmtpDialogue.h"
#include "web/SmtpOpening.h"

class QSslSocket;

namespace snapwell {

struct MailJobRequest {
    std::string Server;    // "host" or "host:port"
    MailValues Values;     // the header lines are added when the job starts
    ConnectionSettings Connection;
    std::chrono::milliseconds ReplyTimeout{60000};  // a reply is due within this of its command
};

// Sends one announcement: the connection layer (TLS, login) and then the
// mail dialogue, over one socket. It only waits on its socket, so it stays
// on the window's thread, driven by the socket's signals. The window starts
// it and shows what the signals say; deleting or cancelling it ends the
// connection at once.
class SmtpJob : public Job {
    Q_OBJECT
public:
    explicit SmtpJob(MailJobRequest request, QObject* parent = nullptr);
    ~SmtpJob() override;

    void Run() override { Start(); }
    void Start();
    MailStage Stage() const { return m_mail.Stage; }
    bool Running() const { return m_started && !m_ended; }

signals:
    void Status(const QString& text);
    void Settled();  // nothing left to wait for: the normal pointer
    void Done(const QString& message);
    void Failed(const QString& message, const QString& title);

protected:
    // Cancel() ends the connection now; no signal after it.
    void OnCancel() override;

private:
    bool Stopped();
    void OnConnected();
    void OnEncrypted();
    void OnReadyRead();
    void OnDisconnected();
    void OnError();
    void OnSslErrors(const QList<QSslError>& errors);
    void UseTrustedAuthorities();
    void OnTimeout();
    void TakeArrival(const std::string& arrival);
    void ApplyOpening(const SmtpOpening::Action& action);
    void ApplyDialogue(const MailStep& step);
    void Send(const std::string& text);
    void Fail(const QString& status, const QString& reason, const QString& serverLine = {});
    void End();

    MailJobRequest m_request;
    QString m_host;
    std::uint16_t m_port = 25;
    QSslSocket* m_socket = nullptr;
    std::optional<SmtpOpening> m_opening;
    MailState m_mail;
    ReplyAssembler m_replies;
    QTimer m_timer;
    bool m_started = false;
    bool m_ended = false;
    bool m_certificateRefused = false;
};

}  // namespace snapwell
