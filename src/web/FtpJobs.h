#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include "web/FtpClient.h"
#include "platform/FileSystem.h"
#include "platform/Job.h"

// The FTP work of the upload and maintenance windows as jobs (platform/Job.h):
// the blocking libcurl calls run on the job's worker thread, and a cancel
// reaches a running call at its next progress check.
namespace snapwell {

// Where and how to connect; built by a window from the settings.
enum class FtpJobEnd {
    Done,
    OpenSession,  // no session (a proxy asked for but none set)
    Connect,      // host, login or certificate; the reason names the host
    HostKeyUnknown,  // SFTP: no known_hosts file knows the server's key (hostKey); nothing was sent
    List,         // connected, but the listing failed
    Stalled,      // a file moved nothing for the stall time
    Lost,         // the server went away mid-upload and could not be reached again
    Cancelled,
};

struct FtpUploadItem {
    std::string hostPath;  // empty: the local file could not be found (counts as an error)
    std::string remoteName;
    FtpTransferType type = FtpTransferType::Binary;
    // A picture browsers cannot show (HEIC): decoded upright at full size
    // and sent as a JPEG made for the upload in a private temporary file.
    bool asJpeg = false;
    bool picture = false;  // published as the connection settings say (location, web size)
    bool page = false;     // its download estimate counts the pictures' bytes
};

struct UploadPublishing;

struct FtpUploadResult {
    FtpJobEnd end = FtpJobEnd::Done;
    QString reason;  // Connect: host and reason; Stalled: the file's name; Lost: why
    std::optional<HostKeyOffer> hostKey;  // HostKeyUnknown: the key to show the user
    bool tls = false;
    bool dataTls = false;
    bool passive = true;
};

// What a cancel calls to end a session's running call at once (the
// session's aborter, set while a session is open).
class FtpAbortLink {
public:
    void Set(std::function<void()> abort, bool cancelled);
    void Abort();

private:
    std::mutex m_mutex;
    std::function<void()> m_abort;
};

// Makes `hostPath`'s picture, upright at full size, into a JPEG (quality 90)
// in a private temporary file, removed when the result is let go. Null with
// the reason when the picture cannot be read or the JPEG not written.
struct MadeJpeg {
    std::unique_ptr<QTemporaryFile> file;
    QString reason;
};
MadeJpeg MakeUploadJpeg(const std::string& hostPath);

// One upload: a session, a login, every item in order, close. A file that
// fails is reported and the next one sent, unless the server is gone: then
// the upload ends (Lost) after the file that found it gone.
class FtpUploadJob : public Job {
    Q_OBJECT
public:
    FtpUploadJob(FtpClient& client, FtpSession session, std::vector<FtpUploadItem> items);
    ~FtpUploadJob() override;
    void Run() override;
    void SetPublishing(const UploadPublishing& publishing);
    // The first `names.size()` items are the pictures of `folder`: the job's
    // first step reads the folder's names and gives each picture the name it
    // is published under (PublishedNames), reported by PicturesNamed.
    void NamePictures(FileSystem fs, std::string folder, std::vector<std::string> names);

protected:
    void OnCancel() override { m_abort.Abort(); }

signals:
    // Every item's remote name, in order, once the pictures are named.
    void PicturesNamed(const QStringList& remoteNames);
    void Connected(bool tls, bool dataTls, bool passive);
    void FileStarted(int index);
    // What goes differs from the file: its location removed, or a web-sized copy.
    void FilePrepared(int index, bool locationRemoved, bool resized);
    void FileProgress(int index, qint64 done, qint64 total);
    void FileDone(int index, bool stored, const QString& reason);
    void Finished(const snapwell::FtpUploadResult& result);

private:
    void RemoveLeftTemporaries(FtpConnection& connection);

    FtpClient& m_client;
    FtpSession m_session;
    std::vector<FtpUploadItem> m_items;
    std::unique_ptr<UploadPublishing> m_publishing;
    struct PictureNaming {
        FileSystem fs;
        std::string folder;
        std::vector<std::string> names;
    };
    std::optional<PictureNaming> m_naming;
    FtpAbortLink m_abort;
};

// A logged-in connection kept between the maintenance window's jobs: one job
// at a time holds it.
struct FtpSite {
    std::unique_ptr<FtpSessionHandle> session;
    std::unique_ptr<FtpConnection> connection;
};

struct FtpSiteResult {
    FtpJobEnd end = FtpJobEnd::Done;
    QString reason;
    QList<QByteArray> names;  // Done: as the server sent them, in its order
    std::optional<HostKeyOffer> hostKey;  // HostKeyUnknown: the key to show the user
    bool tls = false;
    bool dataTls = false;
    bool passive = true;
    std::shared_ptr<FtpSite> site;  // Done: the connection to keep for deletions
};

// Deletes `deletes` over the kept site (results not looked at), closes it,
// then opens a new session, logs in and lists.
class FtpSiteJob : public Job {
    Q_OBJECT
public:
    FtpSiteJob(FtpClient& client, FtpSession session, std::shared_ptr<FtpSite> kept,
               std::vector<std::string> deletes);
    void Run() override;

protected:
    void OnCancel() override { m_abort.Abort(); }

signals:
    void Status(const QString& text);
    void Finished(const snapwell::FtpSiteResult& result);

private:
    FtpClient& m_client;
    FtpSession m_session;
    std::shared_ptr<FtpSite> m_kept;
    std::vector<std::string> m_deletes;
    FtpAbortLink m_abort;
};

}  // namespace snapwell

Q_DECLARE_METATYPE(snapwell::FtpUploadResult)
Q_DECLARE_METATYPE(snapwell::FtpSiteResult)
