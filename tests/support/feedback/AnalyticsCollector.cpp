/*
 * Points the analytics at a local nginx and reads its access log back as the record of hits. Each
 * take sends a marker event, waits until the marker ends the log, and returns the lines before it
 * that no earlier take returned. Since takeEvents parses what takeHits returns, both move m_taken
 * on, and a hit comes out of only one of them.
 */
#include "AnalyticsCollector.h"

#include <Feedback/analytics/Analytics.h>

#include <QUrlQuery>

namespace support {

AnalyticsCollector::AnalyticsCollector()
    : m_nginx({.server = "location = /collect { return 200; }",
               .logFormat = "$request_uri $http_user_agent $http_cache_control",
               .httpPort = 8018,
               .httpsPort = freePort()})
{
    Feedback::Analytics::create(m_client.pool(), "", "abc", "My App", "2.1/x", Feedback::Analytics::CorvaneBackend);
}

AnalyticsCollector::~AnalyticsCollector()
{
    Feedback::Analytics::release();
}

std::vector<std::string> AnalyticsCollector::takeHits()
{
    // Hits go out one at a time, so all earlier ones have arrived when this one has.
    Feedback::Analytics::addEvent("Marker", "Marker");
    std::vector<std::string> lines;
    const auto markerHasCome = [&] {
        lines = m_nginx.accessLog();
        // The size check keeps the previous call's marker, still the last line, from passing for
        // this one.
        return lines.size() > m_taken && lines.back().find("ec=Marker") != std::string::npos;
    };
    if (!waitUntil(markerHasCome))
        throw std::runtime_error("The analytics hits did not arrive");

    const auto first = static_cast<std::ptrdiff_t>(std::exchange(m_taken, lines.size()));
    return {lines.begin() + first, lines.end() - 1};
}

std::vector<std::string> AnalyticsCollector::takeEvents()
{
    std::vector<std::string> events;
    for (const std::string& hit : takeHits()) {
        const QUrlQuery query(QString::fromStdString(hit).section(' ', 0, 0));
        QStringList parts;
        // An absent parameter leaves no empty slot: without a label, a value of 5 directly follows
        // the action.
        for (const char* name : {"ec", "ea", "el", "ev", "cprop"}) {
            if (query.hasQueryItem(name))
                parts << query.queryItemValue(name, QUrl::FullyDecoded);
        }
        events.push_back(parts.join('/').toStdString());
    }
    return events;
}

} // namespace support
