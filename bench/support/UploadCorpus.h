#pragma once

#include <random>
#include <string>
#include <vector>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/TestCa.h"
#include "web/FtpTestServer.h"

// What the upload benchmarks share: the files they send (pictures and a
// page, in a temporary folder of their own) and the FTP server with TLS
// required that two of them send to. Header only: a benchmark's list names
// nothing more for it.
namespace snapwell::bench {

struct UploadCorpus {
    QTemporaryDir dir;
    std::vector<std::string> pictures;  // bare names
    std::string page;
    qint64 bytes = 0;  // what is counted as sent

    std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }

    // Writes a file of the corpus; `counted` adds it to `bytes`.
    void Write(const std::string& name, const QByteArray& content, bool counted = true)
    {
        QFile f(QString::fromStdString(Path(name)));
        f.open(QIODevice::WriteOnly);
        f.write(content);
        if (counted)
            bytes += content.size();
    }
};

// `count` camera-like pictures (1600 x 1200, busy enough to stay large as
// JPEG, MVC_100F.JPG ...) and a page naming them, its lines ending in
// `lineEnd`, all counted.
inline void AddCameraPictures(UploadCorpus& c, int count, const char* lineEnd)
{
    std::mt19937 gen(7);
    for (int i = 0; i < count; ++i) {
        QImage img(1600, 1200, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                line[x] = qRgb((x + i * 13) & 0xFF, (y * 3) & 0xFF, static_cast<int>(gen() & 0x3F) + (x ^ y) % 128);
        }
        const std::string name = "MVC_" + std::to_string(100 + i) + "F.JPG";
        img.save(QString::fromStdString(c.Path(name)), "JPG", 90);
        c.bytes += QFile(QString::fromStdString(c.Path(name))).size();
        c.pictures.push_back(name);
    }
    const std::string nl = lineEnd;
    std::string page = "<html>" + nl + "<head><title>Trip</title></head>" + nl + "<body>" + nl;
    for (const auto& p : c.pictures)
        page += "<img src=\"" + p + "\"><br>" + nl;
    page += "</body>" + nl + "</html>" + nl;
    c.page = "bench_page.htm";
    c.Write(c.page, QByteArray::fromStdString(page));
}

// pyftpdlib on 127.0.0.1 with TLS required, its certificate from a private
// authority this process trusts.
inline test::TestCa& TheCa()
{
    static test::TestCa ca;
    return ca;
}

inline test::FtpTestServer& TlsFtpServer()
{
    static test::TrustCa trust(TheCa().CaFile());
    static test::FtpTestServer s(TheCa().CertFile(), TheCa().KeyFile(), true);
    return s;
}

// The anchor's command line: curl sends `files` (bare names, run in the
// corpus folder) to `url` over one FTPS connection, TLS required and at most
// 1.2 as our client (with 1.3 Debian 12's curl can leave files cut short and
// still succeed); `ascii` sends them as text. Join two with "--next".
inline QStringList CurlFtpsUpload(const QString& url, const QString& userAndPassword, const QString& caFile,
                                  const std::vector<std::string>& files, bool ascii = false)
{
    QString list;
    for (const auto& name : files)
        list += (list.isEmpty() ? "" : ",") + QString::fromStdString(name);
    QStringList args = {"-s", "-S", "--ssl-reqd", "--tls-max", "1.2", "--cacert", caFile, "-u", userAndPassword};
    if (ascii)
        args << "-B";
    args << "-T" << (files.size() == 1 ? list : "{" + list + "}") << url;
    return args;
}

// Runs curl with `args` in `folder` to its end: "" when it succeeded,
// otherwise what it said.
inline std::string RunCurl(const QString& folder, const QStringList& args)
{
    QProcess curl;
    curl.setWorkingDirectory(folder);
    curl.start(QStringLiteral("curl"), args);
    if (curl.waitForFinished(300000) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0)
        return {};
    const std::string said = curl.readAllStandardError().toStdString();
    return said.empty() ? std::string("curl failed") : said;
}

}  // namespace snapwell::bench
