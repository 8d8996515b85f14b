#pragma once

#include <string>

// The ten settings of snapwell.ini, in file order. All texts (UTF-8).
namespace snapwell {

struct AppSettings {
    std::string VersionTag;
    std::string PicturesDrive;     // "C:\"
    std::string PicturesLocation;  // "C:\SNAPWELL\" (program path, ends with "\")
    std::string UserName;
    std::string UserEmail;
    std::string SmtpServer;        // host[:port]
    std::string FtpAddress;        // host[:port]
    std::string FtpUserName;
    std::string FtpPassword;       // plain in memory; protected in the file
    std::string WebSiteAddress;    // ends with "/"

    bool operator==(const AppSettings&) const = default;
};

}  // namespace snapwell
