#include "web/GalleryPageJob.h"

#include "web/GalleryPageFile.h"

namespace snapwell {

GalleryPageJob::GalleryPageJob(FileSystem fs, GalleryRequest request, PageContext context)
    : m_fs(std::move(fs)), m_request(std::move(request)), m_context(std::move(context))
{
    qRegisterMetaType<GalleryPageResult>();
}

void GalleryPageJob::Run()
{
    GalleryPageResult result{m_request, m_context, {}, false};
    // The write replaces the file whole, so a cancel only matters before it.
    if (IsCancelled())
        result.Cancelled = true;
    else
        result.Failure = WriteGalleryPage(m_fs, m_request, m_context);
    emit Finished(result);
}

}  // namespace snapwell
