#include "web/SmtpTestServer.h"

#include <QFile>
#include <QJsonDocument>

#include "support/TestCa.h"

namespace snapwell::test {

namespace {

QList<QJsonObject> JsonLines(const QString& path)
{
    QList<QJsonObject> list;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty())
                list << QJsonDocument::fromJson(line).object();
    return list;
}

}  // namespace

SmtpTestServer::SmtpTestServer(Mode mode, const TestCa* ca)
{
    QStringList args{QStringLiteral(SNAPWELL_SOURCE_DIR "/tests/web/peers/smtp_peer.py"), "--out",
                     m_dir.path() + "/messages.jsonl", "--log", m_dir.path() + "/log.jsonl", "--mode"};
    args << (mode == Mode::Plain ? "plain" : mode == Mode::StartTls ? "starttls" : "tls");
    if (mode != Mode::Plain) {
        if (!ca || !ca->Ok())
            return;
        args << "--cert" << ca->CertFile() << "--key" << ca->KeyFile() << "--user" << kUser << "--password"
             << kPassword;
    }
    m_peer = std::make_unique<LocalPeer>(args);
}

QList<QJsonObject> SmtpTestServer::Messages() const
{
    return JsonLines(m_dir.path() + "/messages.jsonl");
}

QList<QJsonObject> SmtpTestServer::Log() const
{
    return JsonLines(m_dir.path() + "/log.jsonl");
}

QString SmtpTestServer::LogText() const
{
    QFile f(m_dir.path() + "/log.jsonl");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace snapwell::test
