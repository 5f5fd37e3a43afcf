/*
 * Builds the web and mail addresses that the family's products share. For most pages pageUrl puts
 * a path after siteUrl, and withParams then adds the locale parameters. Links that depend on the
 * maker's own domain go through makerPageUrl, which turns them into an empty string in a build
 * without it. The hosts are constants from corvane::addresses, so nothing here keeps state.
 */
#include <Ardeno/ApplicationLinks.h>

#include <Feedback/links/UrlParams.h>
#include <corvane/Addresses.h>

namespace Ardeno {

namespace addresses = corvane::addresses;

ApplicationLinks* ApplicationLinks::instance()
{
    // The cast gives null both when no links are installed and when they are of another class, so
    // a caller has to check the result.
    return dynamic_cast<ApplicationLinks*>(Links::instance());
}

QString ApplicationLinks::supportEmailUrl() const
{
    return QString("mailto:support@") + addresses::makerDomain;
}

QString ApplicationLinks::supportPageUrl() const
{
    // This path brings its own query and fragment, so text appended to the finished link would
    // land in the fragment, after #feedback.
    return makerPageUrl(pageUrl("/help?reason=support#feedback"));
}

QString ApplicationLinks::homePageUrl() const
{
    return withParams(siteUrl());
}

QString ApplicationLinks::siteUrl() const
{
    return secureUrl(addresses::makerWebHost);
}

QString ApplicationLinks::thanksForInstallingUrl() const
{
    return pageUrl("/thanks-for-installing");
}

QString ApplicationLinks::feedbackSiteUrl() const
{
    return withParams(secureUrl(addresses::makerFeedbackHost));
}

// The site forwards these three: a name on somebody else's service may come to belong to anybody.
QString ApplicationLinks::twitterUrl() const
{
    // Built from siteUrl and not pageUrl, so the forwarding address carries no parameters.
    return makerPageUrl(siteUrl() + "/go/x");
}

QString ApplicationLinks::redditUrl() const
{
    return makerPageUrl(siteUrl() + "/go/reddit");
}

QString ApplicationLinks::reviewUrl() const
{
    return siteUrl() + "/go/trustpilot";
}

QString ApplicationLinks::privacyUrl() const
{
    return pageUrl("/privacy");
}

QString ApplicationLinks::rootUrl() const
{
    return siteUrl() + '/';
}

QString ApplicationLinks::baseUrl() const
{
    return rootUrl();
}

QString ApplicationLinks::vendorName() const
{
    return "Velnor";
}

QString ApplicationLinks::icuTroubleshootingUrl() const
{
    return pageUrl("/troubleshooting/troubleshooting-icudtl-file-missing");
}

QString ApplicationLinks::updateTroubleshootingUrl() const
{
    return pageUrl("/troubleshooting/troubleshooting-howto-fix-the-application-update-issues");
}

QString ApplicationLinks::systemRequirementsUrl() const
{
    return withParams(QString("https://%1/faq/faq-what-are-the-system-requirements-for-windows-and-macos")
                          .arg(addresses::makerDomain));
}

QString ApplicationLinks::secureUrl(const char* host, const QString& path)
{
    // The path is appended as it is, so it has to begin with its own slash.
    return QString("https://") + host + path;
}

QString ApplicationLinks::withParams(const QString& url)
{
    return Feedback::UrlParams::addParams(url, Feedback::UrlParams::LocaleOption);
}

QString ApplicationLinks::makerPageUrl(const QString& url)
{
    return addresses::makerDomainIsSet ? url : QString();
}

QString ApplicationLinks::pageUrl(const QString& path) const
{
    return withParams(siteUrl() + path);
}

} // namespace Ardeno
