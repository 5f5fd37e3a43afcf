#include <Feedback/links/OpenLink.h>

#include <Base/log/Log.h>
#include <Base/system/UrlScheme.h>
#include <Feedback/FeedbackChannel.h>
#include <corvane/utils/LoggableText.h>

#include <QDesktopServices>
#include <QUrl>

namespace Feedback {
namespace {

bool isSafeScheme(const QString& scheme)
{
    // A page over plain HTTP could be another one by the time it opens.
    if (scheme == "https" || scheme == "mailto")
        return true;
    const Base::UrlScheme* const own = Base::UrlScheme::instance();
    return own && !scheme.isEmpty() && scheme == own->scheme().toLower();
}

} // namespace

bool openLink(const QString& url)
{
    const QUrl link(url.trimmed());
    if (!isSafeScheme(link.scheme())) {
        Base::Log::warning(
            FeedbackChannel::name(),
            QString("Refused to open '%1'").arg(QString::fromStdString(corvane::loggableText(url.toStdString()))));
        return false;
    }
    return QDesktopServices::openUrl(link);
}

} // namespace Feedback
