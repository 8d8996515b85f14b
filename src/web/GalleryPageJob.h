#pragma once

#include <QMetaType>

#include "common/Error.h"
#include "platform/FileSystem.h"
#include "platform/Job.h"
#include "web/GalleryPage.h"

// The gallery page's write (step 3) as a job (see platform/Job.h): the
// folder is read for the names a HEIC's copy must not take, then the page
// file is replaced whole. The window opens the upload once it is there.
namespace snapwell {

struct GalleryPageResult {
    GalleryRequest Request;
    PageContext Context;
    Error Failure;           // none: the page file is written
    bool Cancelled = false;  // closed before the write began: nothing written
};

class GalleryPageJob : public Job {
    Q_OBJECT
public:
    GalleryPageJob(FileSystem fs, GalleryRequest request, PageContext context);
    void Run() override;

signals:
    void Finished(const snapwell::GalleryPageResult& result);

private:
    const FileSystem m_fs;
    const GalleryRequest m_request;
    const PageContext m_context;
};

}  // namespace snapwell

Q_DECLARE_METATYPE(snapwell::GalleryPageResult)
