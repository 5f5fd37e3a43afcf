#pragma once

#include <QString>

#include <memory>

namespace Feedback {

/// The application's web addresses, which the libraries do not know. The application installs its implementation
/// first thing at start-up; after that any thread may ask.
class Links
{
public:
    /// Null until `setInstance`.
    static Links* instance();
    static void setInstance(std::unique_ptr<Links> links);

    /// The feed of software updates.
    virtual QString appcastUrl() const = 0;
    /// A "mailto:" link without a query.
    virtual QString supportEmailUrl() const = 0;
    virtual QString supportPageUrl() const { return {}; }
    /// `siteUrl` with the parameters of `UrlParams`.
    virtual QString homePageUrl() const = 0;
    virtual QString siteUrl() const = 0;
    virtual QString howToUrl() const = 0;
    virtual QString thanksForInstallingUrl() const = 0;
    virtual QString feedbackSiteUrl() const = 0;
    virtual QString messagesUrl() const = 0;
    virtual QString newsUrl() const = 0;
    virtual QString twitterUrl() const = 0;
    virtual QString redditUrl() const = 0;
    virtual QString reviewUrl() const = 0;
    virtual QString privacyUrl() const = 0;
    /// The two roots of the site end in "/".
    virtual QString rootUrl() const = 0;
    virtual QString baseUrl() const = 0;
    /// The maker's short name, a plain word.
    virtual QString vendorName() const = 0;
    virtual QString crashUploadUrl() const = 0;
    virtual QString crashSettingsUrl() const = 0;
    virtual QString optionalUrl() const { return {}; }
    virtual QString icuTroubleshootingUrl() const = 0;
    virtual QString updateTroubleshootingUrl() const = 0;
    virtual QString systemRequirementsUrl() const = 0;

    virtual ~Links() = default;
};

} // namespace Feedback
