// One whole upload in a process of its own, so a test can kill it at any
// point, as a user's machine can lose power or the program be killed:
//   snapwell-upload-once ADDRESS USER PASSWORD SECURITY FOLDER PAGE PICTURE...
// SECURITY: automatic or required. The pictures go first, the page last,
// each as the upload window sends them. Exit 0 when everything arrived.
#include <cstdio>
#include <cstring>

#include <QCoreApplication>

#include "web/FtpClient.h"
#include "web/FtpJobs.h"

using namespace snapwell;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 7) {
        std::fprintf(stderr, "usage: %s ADDRESS USER PASSWORD SECURITY FOLDER PAGE PICTURE...\n", argv[0]);
        return 2;
    }
    FtpSession session;
    session.Server = argv[1];
    session.UserName = argv[2];
    session.Password = argv[3];
    session.Options.security = std::strcmp(argv[4], "required") == 0 ? FtpSecurity::Required : FtpSecurity::Automatic;
    const std::string folder = std::string(argv[5]) + "/";
    std::vector<FtpUploadItem> items;
    for (int i = 7; i < argc; ++i)
        items.push_back({folder + argv[i], argv[i], FtpTransferType::Binary, false, false, false});
    items.push_back({folder + argv[6], argv[6], FtpTransferType::Ascii, false, false, false});
    auto client = MakeCurlFtpClient();
    FtpUploadJob job(*client, session, items);
    bool every = false;
    QObject::connect(&job, &FtpUploadJob::Finished, [&every](const FtpUploadResult& r) {
        every = r.end == FtpJobEnd::Done;
    });
    int stored = 0;
    QObject::connect(&job, &FtpUploadJob::FileDone, [&stored](int, bool ok, const QString&) { stored += ok ? 1 : 0; });
    job.Run();
    return every && stored == static_cast<int>(items.size()) ? 0 : 1;
}
