#include <corvane/tiktok/receiver/PageUrls.h>

#include <corvane/Addresses.h>
#include <corvane/http/url/UrlText.h>
#include <corvane/tiktok/receiver/Utils.h>
#include <corvane/utils/Text.h>

namespace corvane::tiktokreceiver {

const std::string& siteRootUrl()
{
    static const std::string url = std::string("https://") + addresses::serviceWebHost;
    return url;
}

const std::vector<std::string>& startPageUrls()
{
    static const std::vector<std::string> urls{siteRootUrl(), siteRootUrl() + "/login", siteRootUrl() + "/following"};
    return urls;
}

std::string userPageUrl(const std::string& uniqueId)
{
    return siteRootUrl() + "/@" + uniqueId;
}

std::string videoPageUrl(const std::string& author, const std::string& id)
{
    return userPageUrl(author) + "/video/" + id;
}

std::string challengePageUrl(const std::string& name)
{
    return siteRootUrl() + "/tag/" + http::UrlEncode(toFullWidthPunctuation(name));
}

std::string musicPageUrl(const std::string& title, const std::string& id)
{
    return siteRootUrl() + "/music/" + http::UrlEncode(Utils::toUrlSlug(title)) + "-" + id;
}

} // namespace corvane::tiktokreceiver
