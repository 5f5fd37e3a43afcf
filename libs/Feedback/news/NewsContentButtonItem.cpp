#include "NewsContentButtonItem.h"

#include <Feedback/analytics/Analytics.h>
#include <Feedback/links/UrlParams.h>

#include <QDesktopServices>
#include <QUrl>

namespace Feedback {

NewsContentButtonItem::NewsContentButtonItem(const QString& text, const QString& url, const QUuid& id)
    : NewsContentAbstractItem(id), text(text), url(url)
{}

void NewsContentButtonItem::trigger() const
{
    QDesktopServices::openUrl(QUrl(UrlParams::addParams(url, UrlParams::LocaleOption), QUrl::TolerantMode));
    if (Analytics::isCreated())
        Analytics::addEvent("NewsCenter", "NewsOpenUrl", id.toString(QUuid::WithoutBraces));
}

} // namespace Feedback
