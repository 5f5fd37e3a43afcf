/*
 * Answers each link getter with an address that carries the getter's own name, so that a link seen
 * in a test tells which getter it came from.
 */
#pragma once

#include <Feedback/links/Links.h>

namespace support {

/// Links of the form "https://one.test/?link=<the getter's name>".
class NamedLinks : public Feedback::Links
{
public:
    // Inside a member function __func__ is the bare name, without class or parameters, so this one
    // ends in "?link=appcastUrl". It has to be passed from each getter: read inside named(), it
    // would be "named" for all of them. Renaming a getter changes its link too.
    QString appcastUrl() const override { return named(__func__); }
    QString supportEmailUrl() const override { return named(__func__); }
    QString supportPageUrl() const override { return named(__func__); }
    QString homePageUrl() const override { return named(__func__); }
    QString siteUrl() const override { return named(__func__); }
    QString howToUrl() const override { return named(__func__); }
    QString feedbackSiteUrl() const override { return named(__func__); }
    QString messagesUrl() const override { return named(__func__); }
    QString newsUrl() const override { return named(__func__); }
    QString twitterUrl() const override { return named(__func__); }
    QString redditUrl() const override { return named(__func__); }
    QString reviewUrl() const override { return named(__func__); }
    QString privacyUrl() const override { return named(__func__); }
    QString rootUrl() const override { return named(__func__); }
    QString baseUrl() const override { return named(__func__); }
    // Takes the same form as the links, so text that shows the vendor's name shows an address
    // ending in "?link=vendorName".
    QString vendorName() const override { return named(__func__); }
    QString crashUploadUrl() const override { return named(__func__); }
    QString crashSettingsUrl() const override { return named(__func__); }
    QString icuTroubleshootingUrl() const override { return named(__func__); }
    QString updateTroubleshootingUrl() const override { return named(__func__); }
    QString systemRequirementsUrl() const override { return named(__func__); }
    QString thanksForInstallingUrl() const override { return named(__func__); }

private:
    static QString named(const char* name) { return QString("https://one.test/?link=") + name; }
};

} // namespace support
