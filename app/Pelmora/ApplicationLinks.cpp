#include "ApplicationLinks.h"

#include <corvane/Addresses.h>

namespace Pelmora {

namespace addresses = corvane::addresses;

QString ApplicationLinks::appcastUrl() const
{
    return downloadUrl("/app/appcast/pelmora.xml");
}

QString ApplicationLinks::howToUrl() const
{
    return makerPageUrl(pageUrl("/howto/howto-download-videos-from-a-tiktok-account"));
}

QString ApplicationLinks::messagesUrl() const
{
    return downloadUrl("/app/messages/pelmora.xml");
}

QString ApplicationLinks::newsUrl() const
{
    return downloadUrl("/app/news/pelmora.json");
}

QString ApplicationLinks::crashUploadUrl() const
{
    if (!addresses::makerDomainIsSet)
        return QString();
    return secureUrl(addresses::makerCrashHost,
                     QString("/api/%1/minidump/?sentry_key=%2").arg(addresses::crashProject, addresses::crashKey));
}

QString ApplicationLinks::crashSettingsUrl() const
{
    return downloadUrl("/app/settings/pelmora.crash.json");
}

QString ApplicationLinks::emptyParamsUrl() const
{
    return withParams(QString());
}

QString ApplicationLinks::advertisementUrl() const
{
    return downloadUrl("/app/advertisement/pelmora.xml");
}

QString ApplicationLinks::downloadUrl(const QString& path)
{
    // A build whose maker's servers do not exist has no feeds: asking the resolver for them would only make the user
    // wait, and would tell whoever answers for the domain that the program runs.
    if (!addresses::makerDomainIsSet)
        return QString();
    return secureUrl(addresses::makerDownloadHost, path);
}

} // namespace Pelmora
