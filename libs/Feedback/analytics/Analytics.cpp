/*
 * Turns an event into a query string and sends it to each chosen endpoint. `addEvent` has one hit
 * built, which takes the pending user properties along, and passes it with every endpoint's
 * address to the requests pool. Errors come back to the object's own thread and end in the log.
 * The pending properties and the random generator are shared by all calls without a lock.
 */
#include <Feedback/analytics/Analytics.h>

#include <Base/core/Dispatch.h>
#include <Base/core/SettingsWriter.h>
#include <corvane/Addresses.h>
#include <corvane/http/requests/HttpRequestsPool.h>
#include <corvane/http/text/ResponseHelpers.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace Feedback {
namespace {

namespace http = corvane::http;

// The flags combine: both give two addresses, none gives an empty list. With an empty list an
// event is still built and traced, and still uses up the pending properties.
QStringList endpointsOf(Analytics::Backends backends)
{
    QStringList endpoints;
    if (backends.testFlag(Analytics::CorvaneBackend))
        endpoints << QString("http://%1:8018/collect").arg(corvane::addresses::makerAnalyticsHost);
    if (backends.testFlag(Analytics::GoogleBackend))
        endpoints << "http://www.google-analytics.com/collect";
    return endpoints;
}

// Percent-encoded text is pure ASCII, so the Latin-1 conversion loses nothing. An "&" in a label
// becomes "%26" and cannot start a parameter of its own.
QString encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString toJson(const QVariantMap& properties)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(properties)).toJson(QJsonDocument::Compact));
}

} // namespace

Analytics::Analytics(std::shared_ptr<http::HttpRequestsPool> requestsPool, const QString& trackingId,
                     const QString& clientId, const QString& applicationName, const QString& applicationVersion,
                     Backends backends)
    : m_trackingId(trackingId),
      m_clientId(clientId),
      m_applicationName(applicationName),
      m_applicationVersion(applicationVersion),
      m_endpoints(endpointsOf(backends)),
      m_random(static_cast<quint32>(QDateTime::currentSecsSinceEpoch() % 32767)),
      m_requestsPool(std::move(requestsPool))
{}

void Analytics::addEvent(const QString& category, const QString& action, const QString& label, std::optional<int> value,
                         const QVariantMap& userProperties, bool async)
{
    Analytics* const self = instance();
    if (!self)
        return;

    // Built once, before the loop: `buildHit` empties the pending properties, so a second build
    // would leave them out for the next endpoint.
    const QString hit = self->buildHit(category, action, label, value, userProperties);
    self->m_log.trace(hit);
    for (const QString& endpoint : self->m_endpoints)
        self->sendHit(endpoint + hit, async);
}

void Analytics::scheduleUserProperties(const QVariantMap& propertiesJson)
{
    // Properties gather until an event takes them; a key scheduled twice keeps the later value.
    if (Analytics* const self = instance())
        self->m_pendingUserProperties.insert(propertiesJson);
}

QString Analytics::affiliateId()
{
    static const QString id = Base::SettingsWriter::value("Analytics/affiliateId").toString();
    return id;
}

QString Analytics::commonParameters() const
{
    return "v=1&tid=" + m_trackingId + "&cid=" + m_clientId;
}

QString Analytics::buildHit(const QString& category, const QString& action, const QString& label,
                            std::optional<int> value, const QVariantMap& userProperties)
{
    // Joined by hand: QString::arg would take the "%2F" of an encoded value for a placeholder.
    QString hit = "?" + commonParameters() + "&t=event&an=" + encoded(m_applicationName) +
                  "&av=" + m_applicationVersion + "&ec=" + encoded(category) + "&ea=" + encoded(action);
    if (!label.isEmpty())
        hit += "&el=" + encoded(label);
    // The optional is tested, not the number, so a value of 0 is sent as "&ev=0".
    if (value)
        hit += "&ev=" + QString::number(*value);

    // The exchange leaves the pending map empty, so scheduled properties travel once. The event's
    // own are inserted second and replace equal keys: a pending segment 3 and an own segment 5
    // send 5.
    QVariantMap properties = std::exchange(m_pendingUserProperties, {});
    properties.insert(userProperties);
    if (!properties.isEmpty())
        hit += "&cprop=" + encoded(toJson(properties));

    // The random number keeps caches from answering in the endpoint's place.
    return hit + "&z=" + QString::number(static_cast<quint16>(m_random.generate()));
}

void Analytics::sendHit(const QString& url, bool async)
{
    http::HttpSimpleRequest request;
    request.url = url.toStdString();
    request.headers = {{"User-Agent", "corvane-analytics"}, {"Cache-Control", "no-cache, no-store"}};

    // Whichever thread the pool answers on, the logging runs in this object's thread.
    const auto logError =
        Base::Dispatch::executableInContextThread(this, Base::Dispatch::bind(&Analytics::logRequestError, this));
    m_requestsPool->perform(request, async, [logError](const http::HttpSimpleResponse& response) {
        if (response.error)
            logError(QString::fromStdString(http::DescribeRequestError(response)),
                     QString::fromStdString(response.body));
    });
}

void Analytics::logRequestError(const QString& description, const QString& content) const
{
    // The two-argument `arg` fills both places in one pass, so a "%2" inside the description stays
    // text.
    m_log.error(QString("request error: %1\nContent: %2").arg(description, content));
}

} // namespace Feedback
