/*
 * Builds the program's web addresses once, each taken from its environment variable when that is
 * set and non-empty, otherwise from a compiled-in default.
 */
#include "app/WebAddresses.h"

namespace snapwell {

namespace {

QString Env(const char* name, const char* fallback)
{
    const QString v = qEnvironmentVariable(name);
    // An empty variable counts as unset, so setting one to empty cannot clear an address; only
    // FtpProxyHost defaults to empty.
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}

}  // namespace

WebAddresses WebAddresses::FromEnvironment()
{
    WebAddresses w;
    w.AuthorPage = Env("SNAPWELL_URL_AUTHOR", "https://snapwell.example.org/author/");
    w.HomePage = Env("SNAPWELL_URL_HOME", "https://snapwell.example.org/");
    w.FaqPage = Env("SNAPWELL_URL_FAQ", "https://snapwell.example.org/faq.html");
    w.OptionsHelpPage = Env("SNAPWELL_URL_OPTIONS_HELP", "https://snapwell.example.org/help/options.html");
    // No trailing slash here: UpdateCheckAddress adds "/snapwell/update.cgi?ver=" itself.
    w.UpdateServer = Env("SNAPWELL_URL_UPDATE", "https://snapwell.example.org");
    w.DonationPage = Env("SNAPWELL_URL_DONATE", "https://snapwell.example.org/donate.html");
    w.TellAFriendPage = Env("SNAPWELL_URL_TELL_A_FRIEND", "https://snapwell.example.org/tell-a-friend.html");
    w.AuthorMail = Env("SNAPWELL_AUTHOR_MAIL", "mailto:author@snapwell.example.org");
    w.FreeHostingSignup = Env("SNAPWELL_URL_FREE_HOSTING", "https://snapwell.example.org/free-web-pages.html");
    w.GreetingCardSite = Env("SNAPWELL_URL_GREETING_CARDS", "https://snapwell.example.org/cards/");
    w.FtpProxyHost = Env("SNAPWELL_FTP_PROXY_HOST", "");
    return w;
}

}  // namespace snapwell
