#pragma once

#include <Feedback/links/Links.h>

namespace Ardeno {

/// The addresses that the products of the family share. The links to pages carry the parameters of
/// `Feedback::UrlParams`, and are empty until that object exists.
class ApplicationLinks : public Feedback::Links
{
public:
    /// Null unless the installed links are of this class.
    static ApplicationLinks* instance();

    /// The parameters without a link.
    virtual QString emptyParamsUrl() const = 0;
    virtual QString advertisementUrl() const = 0;

    QString supportEmailUrl() const override;
    QString supportPageUrl() const override;
    QString homePageUrl() const override;
    QString siteUrl() const override;
    QString thanksForInstallingUrl() const override;
    QString feedbackSiteUrl() const override;
    QString twitterUrl() const override;
    QString redditUrl() const override;
    QString reviewUrl() const override;
    QString privacyUrl() const override;
    QString rootUrl() const override;
    QString baseUrl() const override;
    QString vendorName() const override;
    QString icuTroubleshootingUrl() const override;
    QString updateTroubleshootingUrl() const override;
    QString systemRequirementsUrl() const override;

protected:
    static QString secureUrl(const char* host, const QString& path = {});
    static QString withParams(const QString& url);
    /// A page of the maker's site, with the parameters.
    QString pageUrl(const QString& path) const;
    /// `url`, or nothing in a build without the maker's domain: a menu entry is then left out rather than open a
    /// page that nobody serves, or somebody else does.
    static QString makerPageUrl(const QString& url);
};

} // namespace Ardeno
