#include <Feedback/links/OpenLink.h>

#include <Base/log/Log.h>
#include <Base/system/UrlScheme.h>
#include <Feedback/FeedbackChannel.h>
#include <corvane/utils/LoggableText.h>

#include <QDesktopServices>
#include <QUrl>
#include <QUrlQuery>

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

/// The fields of a mail that a link from a feed may fill in. A mail program takes others from the link too, such as a
/// file to attach or more receivers, and the parameters for the maker's site are no part of a mail.
const QStringList mailFields = {"subject", "body"};

/// The mail link with its addresses and no more than the first of each of `mailFields`, as it gave them.
QUrl plainMailLink(const QUrl& link)
{
    QStringList kept;
    QStringList fields;
    for (const auto& [key, value] : QUrlQuery(link).queryItems(QUrl::FullyEncoded)) {
        const QString field = QUrl::fromPercentEncoding(key.toUtf8()).toLower();
        if (mailFields.contains(field) && !fields.contains(field)) {
            fields << field;
            kept << field + '=' + value;
        }
    }
    QUrl mail;
    mail.setScheme("mailto");
    mail.setPath(link.path(QUrl::FullyEncoded), QUrl::TolerantMode);
    if (!kept.isEmpty())
        mail.setQuery(kept.join('&'), QUrl::TolerantMode);
    return mail;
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
    return QDesktopServices::openUrl(link.scheme() == "mailto" ? plainMailLink(link) : link);
}

} // namespace Feedback
