#include "web/FtpJobs.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <QColorSpace>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <libheif/heif.h>

#include "platform/PictureDecoder.h"
#include "platform/QtText.h"
#include "web/GalleryPage.h"
#include "web/GalleryPageFile.h"
#include "web/UploadPicture.h"

namespace snapwell {

namespace {

// The proxy a session goes through, if any.
std::optional<std::string> ProxyOf(const FtpSession& s)
{
    return s.UseProxy ? std::optional<std::string>(s.ProxyHost) : std::nullopt;
}

QString Text(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

void RegisterTypes()
{
    qRegisterMetaType<FtpUploadResult>();
    qRegisterMetaType<FtpSiteResult>();
}

// The colour profile (ICC) a HEIF's primary picture carries: a phone's
// wide-gamut colours stay right in the JPEG only when it carries it too.
QColorSpace HeifColourProfile(const QString& path)
{
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), &heif_context_free);
    if (heif_context_read_from_file(context.get(), QFile::encodeName(path).constData(), nullptr).code !=
        heif_error_Ok)
        return {};
    heif_image_handle* raw = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &raw).code != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(raw, &heif_image_handle_release);
    const std::size_t size = heif_image_handle_get_raw_color_profile_size(handle.get());
    if (size == 0 || size > 4 * 1024 * 1024)
        return {};
    QByteArray icc(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (heif_image_handle_get_raw_color_profile(handle.get(), icc.data()).code != heif_error_Ok)
        return {};
    return QColorSpace::fromIccProfile(icc);
}

}  // namespace

MadeJpeg MakeUploadJpeg(const std::string& hostPath)
{
    MadeJpeg made;
    const QString path = QFile::decodeName(QByteArray::fromStdString(hostPath));
    const QFileInfo info(path);
    if (!info.exists()) {
        made.reason = QString::fromUtf8(std::strerror(ENOENT));  // as a missing picture is told
        return made;
    }
    PictureDecoder decoder(path);
    QImage picture = decoder.Read();
    if (picture.isNull()) {
        made.reason = info.fileName() + QStringLiteral(" cannot be read as a picture (") + decoder.ErrorString() +
                      QStringLiteral(")");
        return made;
    }
    if (picture.hasAlphaChannel()) {
        // JPEG has no transparency: what shows through is white, as on the page.
        QImage flat(picture.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, picture);
        picture = std::move(flat);
    }
    if (const QColorSpace profile = HeifColourProfile(path); profile.isValid())
        picture.setColorSpace(profile);
    // Owner-only, outside the pictures' folder, so nothing is left beside them.
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/snapwell-upload-XXXXXX.jpg"));
    if (!file->open()) {
        made.reason = QStringLiteral("no temporary file for the JPEG: ") + file->errorString();
        return made;
    }
    QImageWriter writer(file.get(), "jpeg");
    writer.setQuality(90);
    if (!writer.write(picture) || !file->flush()) {
        made.reason = QStringLiteral("the JPEG could not be written: ") + writer.errorString();
        return made;
    }
    file->close();  // the name stays taken until the object goes
    made.file = std::move(file);
    return made;
}

void FtpAbortLink::Set(std::function<void()> abort, bool cancelled)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_abort = std::move(abort);
    if (cancelled && m_abort)  // a cancel that came before the link
        m_abort();
}

void FtpAbortLink::Abort()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_abort)
        m_abort();
}

FtpUploadJob::FtpUploadJob(FtpClient& client, FtpSession session, std::vector<FtpUploadItem> items)
    : m_client(client), m_session(std::move(session)), m_items(std::move(items))
{
    RegisterTypes();
}

FtpUploadJob::~FtpUploadJob() = default;

void FtpUploadJob::SetPublishing(const UploadPublishing& publishing)
{
    m_publishing = std::make_unique<UploadPublishing>(publishing);
}

// A file an upload was killed in the middle of stays under its temporary
// name, and no later upload renames it away unless it sends that picture
// again: every one there goes before an upload begins. A listing that fails
// only leaves them for the next upload.
void FtpUploadJob::RemoveLeftTemporaries(FtpConnection& connection)
{
    const auto names = connection.List("*.*");
    if (!names.ok())
        return;
    for (const std::string& name : *names) {
        if (IsCancelled())
            return;
        if (IsUploadTemporaryName(name))
            connection.DeleteFile(name);
    }
}

void FtpUploadJob::NamePictures(FileSystem fs, std::string folder, std::vector<std::string> names)
{
    m_naming = PictureNaming{std::move(fs), std::move(folder), std::move(names)};
}

void FtpUploadJob::Run()
{
    FtpUploadResult result;
    if (m_naming) {
        // A HEIC goes up under a JPEG name no file of its folder takes.
        const std::vector<std::string> published =
            PublishedNames(m_naming->names, FolderEntryNames(m_naming->fs, m_naming->folder));
        for (std::size_t i = 0; i < published.size() && i < m_items.size(); ++i)
            m_items[i].remoteName = published[i];
        QStringList remoteNames;
        for (const FtpUploadItem& item : m_items)
            remoteNames << Q(item.remoteName);
        emit PicturesNamed(remoteNames);
    }
    auto session = m_client.OpenSession(m_session.Agent, ProxyOf(m_session), m_session.Options);
    if (!session) {
        result.end = FtpJobEnd::OpenSession;
        emit Finished(result);
        return;
    }
    session->SetCancelCheck([this] { return IsCancelled(); });
    m_abort.Set(session->Aborter(), IsCancelled());
    // Pictures are made ready for the web side by side, from the login on
    // while others go up.
    // Gone (its files too) before the job's last word.
    auto preparation = std::make_unique<UploadPreparation>(m_items, m_publishing ? *m_publishing : UploadPublishing{});
    auto connection = session->Connect(m_session.Server, m_session.UserName, m_session.Password);
    if (!connection) {
        preparation.reset();
        result.end = IsCancelled() ? FtpJobEnd::Cancelled : FtpJobEnd::Connect;
        result.reason = Text(session->LastFailure());
        if (result.end == FtpJobEnd::Connect && (result.hostKey = session->UnknownHostKey()))
            result.end = FtpJobEnd::HostKeyUnknown;
        emit Finished(result);
        return;
    }
    emit Connected(connection->Info().tls, connection->Info().dataTls, connection->Info().passive);
    RemoveLeftTemporaries(*connection);
    std::uint64_t pictureBytes = 0;  // of the pictures that arrived, for the page's estimate
    for (std::size_t i = 0; i < m_items.size() && !IsCancelled(); ++i) {
        const int index = static_cast<int>(i);
        const FtpUploadItem& item = m_items[i];
        emit FileStarted(index);
        FtpFailure failure;
        bool stored = false;
        // The file made for the upload, removed at the end of its turn.
        PreparedPicture made = preparation->Take(i);
        if (item.page && !item.hostPath.empty())
            made = PreparePageForUpload(item.hostPath, pictureBytes,
                                        m_publishing ? m_publishing->decimalPoint : '.');
        if (item.hostPath.empty()) {
            failure.reason = "the local file was not found";
        } else if (!made.reason.isEmpty()) {
            failure.reason = made.reason.toStdString();
        } else if (IsCancelled()) {
            break;
        } else {
            if (made.locationRemoved || made.resized)
                emit FilePrepared(index, made.locationRemoved, made.resized);
            // At most one signal per thousandth of the file.
            std::uint64_t shown = ~std::uint64_t{0};
            const FtpProgress progress = [this, index, &shown](std::uint64_t done, std::uint64_t total) {
                const std::uint64_t permille = total ? done * 1000 / total : 0;
                if (permille != shown) {
                    shown = permille;
                    emit FileProgress(index, static_cast<qint64>(done), static_cast<qint64>(total));
                }
                return true;
            };
            const std::string local =
                made.file ? QFile::encodeName(made.file->fileName()).toStdString() : item.hostPath;
            stored = connection->PutFile(local, item.remoteName, item.type, progress, &failure);
            if (stored && item.picture)
                pictureBytes += static_cast<std::uint64_t>(
                    made.file ? made.bytes : QFileInfo(QFile::decodeName(QByteArray::fromStdString(local))).size());
        }
        if (IsCancelled())
            break;
        emit FileDone(index, stored, Text(failure.reason));
        if (failure.stalled) {
            result.end = FtpJobEnd::Stalled;
            result.reason = Text(item.remoteName);
            break;
        }
        if (failure.lost) {
            result.end = FtpJobEnd::Lost;
            result.reason = Text(failure.reason);
            break;
        }
    }
    result.tls = connection->Info().tls;
    result.dataTls = connection->Info().dataTls;
    result.passive = connection->Info().passive;
    if (IsCancelled())
        result.end = FtpJobEnd::Cancelled;
    preparation.reset();
    connection.reset();
    session.reset();
    emit Finished(result);
}

FtpSiteJob::FtpSiteJob(FtpClient& client, FtpSession session, std::shared_ptr<FtpSite> kept,
                       std::vector<std::string> deletes)
    : m_client(client), m_session(std::move(session)), m_kept(std::move(kept)), m_deletes(std::move(deletes))
{
    RegisterTypes();
}

void FtpSiteJob::Run()
{
    FtpSiteResult result;
    auto end = [&](FtpJobEnd how, const std::string& reason) {
        result.end = IsCancelled() ? FtpJobEnd::Cancelled : how;
        result.reason = Text(reason);
        emit Finished(result);
    };
    if (m_kept && m_kept->connection && !m_deletes.empty()) {
        m_kept->session->SetCancelCheck([this] { return IsCancelled(); });
        m_abort.Set(m_kept->session->Aborter(), IsCancelled());
        for (const std::string& name : m_deletes) {
            if (IsCancelled())
                break;
            m_kept->connection->DeleteFile(name);
        }
        emit Status(QStringLiteral("Refreshing Directory Contents..."));
    }
    m_kept.reset();  // closes the kept connection, then its session
    m_abort.Set({}, false);
    if (IsCancelled())
        return end(FtpJobEnd::Cancelled, {});

    auto site = std::make_shared<FtpSite>();
    site->session = m_client.OpenSession(m_session.Agent, ProxyOf(m_session), m_session.Options);
    if (!site->session)
        return end(FtpJobEnd::OpenSession, {});
    site->session->SetCancelCheck([this] { return IsCancelled(); });
    m_abort.Set(site->session->Aborter(), IsCancelled());
    emit Status(QStringLiteral("Connecting to Server ") + Text(m_session.Server));
    site->connection = site->session->Connect(m_session.Server, m_session.UserName, m_session.Password);
    if (!site->connection) {
        result.hostKey = site->session->UnknownHostKey();
        return end(result.hostKey ? FtpJobEnd::HostKeyUnknown : FtpJobEnd::Connect, site->session->LastFailure());
    }
    emit Status(QStringLiteral("Connected! Downloading Directory Contents"));
    const auto names = site->connection->List("*.*");
    if (!names.ok())
        return end(FtpJobEnd::List, m_session.Server + ": " + names.error().detail);
    for (const std::string& n : *names)
        result.names.append(QByteArray::fromStdString(n));
    result.tls = site->connection->Info().tls;
    result.dataTls = site->connection->Info().dataTls;
    result.passive = site->connection->Info().passive;
    // The next job sets its own check; until then nothing runs in the site.
    site->session->SetCancelCheck({});
    m_abort.Set({}, false);
    result.site = std::move(site);
    emit Finished(result);
}

}  // namespace snapwell
