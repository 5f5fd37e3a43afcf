#pragma once

#include <Ardeno/ApplicationLinks.h>

namespace Pelmora {

/// This application's own addresses: its feeds and the crash-report endpoints. In a build whose maker's domain is
/// not set, these are empty, and each service that would fetch or send there leaves it out.
class ApplicationLinks : public Ardeno::ApplicationLinks
{
public:
    QString appcastUrl() const override;
    QString howToUrl() const override;
    QString messagesUrl() const override;
    QString newsUrl() const override;
    QString crashUploadUrl() const override;
    QString crashSettingsUrl() const override;
    QString emptyParamsUrl() const override;
    QString advertisementUrl() const override;

private:
    static QString downloadUrl(const QString& path);
};

} // namespace Pelmora
