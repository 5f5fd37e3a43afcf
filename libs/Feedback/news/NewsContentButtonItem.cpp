#include "NewsContentButtonItem.h"

#include <Feedback/analytics/Analytics.h>
#include <Feedback/links/OpenLink.h>
#include <Feedback/links/UrlParams.h>

namespace Feedback {

NewsContentButtonItem::NewsContentButtonItem(const QString& text, const QString& url, const QUuid& id)
    : NewsContentAbstractItem(id), text(text), url(url)
{}

void NewsContentButtonItem::trigger() const
{
    // The address comes from the feed: only a web link opens.
    openLink(UrlParams::addParams(url, UrlParams::LocaleOption));
    if (Analytics::isCreated())
        Analytics::addEvent("NewsCenter", "NewsOpenUrl", id.toString(QUuid::WithoutBraces));
}

} // namespace Feedback
