#pragma once

#include <QString>

// Every web address the program opens or writes into pages, in one place.
// Each can be overridden by an environment variable of the same name
// (SNAPWELL_URL_HOME, ...), so a site move needs no new build.
namespace snapwell {

struct WebAddresses {
    QString AuthorPage;        // SNAPWELL_URL_AUTHOR
    QString HomePage;          // SNAPWELL_URL_HOME
    QString FaqPage;           // SNAPWELL_URL_FAQ
    QString OptionsHelpPage;   // SNAPWELL_URL_OPTIONS_HELP
    QString UpdateServer;      // SNAPWELL_URL_UPDATE (base; "/snapwell/update.cgi?ver=" is appended)
    QString DonationPage;      // SNAPWELL_URL_DONATE
    QString TellAFriendPage;   // SNAPWELL_URL_TELL_A_FRIEND
    QString AuthorMail;        // SNAPWELL_AUTHOR_MAIL ("mailto:" address)
    QString FreeHostingSignup; // SNAPWELL_URL_FREE_HOSTING
    QString GreetingCardSite;  // SNAPWELL_URL_GREETING_CARDS
    QString FtpProxyHost;      // SNAPWELL_FTP_PROXY_HOST

    // Built-in defaults, each replaced by its environment variable when set.
    static WebAddresses FromEnvironment();

    QString UpdateCheckAddress(const QString& programVersion) const
    {
        return UpdateServer + QStringLiteral("/snapwell/update.cgi?ver=") + programVersion;
    }
};

}  // namespace snapwell
