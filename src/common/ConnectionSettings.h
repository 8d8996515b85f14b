#pragma once

#include <string>

// How the mailer and the FTP windows reach today's providers: the choices of
// the "Connection Settings" window, stored beside snapwell.ini so that file
// keeps its ten-line form.
namespace snapwell {

enum class MailSecurity { Automatic, StartTls, Tls, None };
enum class FtpSecurity { Automatic, Required, None, Sftp };  // Sftp: SSH file transfer instead of FTP
enum class FtpDataMode { PassiveFirst, ActiveOnly };

struct ConnectionSettings {
    std::string MailUser;      // empty: no login (AUTH) is sent
    std::string MailPassword;  // never logged or shown
    MailSecurity mailSecurity = MailSecurity::Automatic;
    FtpSecurity ftpSecurity = FtpSecurity::Automatic;
    FtpDataMode ftpDataMode = FtpDataMode::PassiveFirst;
    std::string FtpProxyHost;  // empty: no proxy
    // Published pictures: without the fields that say where they were
    // taken, and as copies at most 2,048 pixels on the long side.
    bool removeLocation = true;
    bool webSizedCopies = true;

    bool operator==(const ConnectionSettings&) const = default;
};

// The proxy the FTP windows use: the environment's SNAPWELL_FTP_PROXY_HOST
// (handed in as `environmentOverride`) when it is set, else the stored one.
inline std::string FtpProxyHostFor(const ConnectionSettings& c, const std::string& environmentOverride)
{
    return environmentOverride.empty() ? c.FtpProxyHost : environmentOverride;
}

}  // namespace snapwell
