/*
 * Sends events through a single process-wide service that `initialize` creates and `instance`
 * returns. An event goes out only if the switch is on and a request performer exists; the pool
 * answers later, and `onResponse` logs failures without a retry. The switch is loaded from the
 * settings at construction and written back when it changes.
 */
#include "RecommendationService.h"

#include <Feedback/analytics/Analytics.h>

#include <Base/core/SettingsWriter.h>
#include <Base/system/Platform.h>

#include <corvane/Addresses.h>
#include <corvane/http/text/ResponseHelpers.h>

#include <cstdlib>
#include <stdexcept>

namespace Recommendation {

namespace {

constexpr const char* enabledKey = "Settings/recoStatSendingEnabled";

// An unset or empty variable selects the default host. Another value is used as it is, so it must
// bring its own scheme, and the constructor appends the path to it.
std::string serverAddress()
{
    const char* testServer = std::getenv("RECO_TEST_SERVER");
    if (testServer != nullptr && *testServer != 0)
        return testServer;
    return std::string("http://") + corvane::addresses::makerRecommendationHost + ":80";
}

} // namespace

void RecommendationService::initialize(std::shared_ptr<corvane::http::HttpRequestsPool> pool, const QString& clientId,
                                       const QString& appName, const QString& appVersion)
{
    // `new` is used because the constructor is private, out of reach of `std::make_unique`.
    if (!holder())
        holder().reset(new RecommendationService(std::move(pool), clientId, appName, appVersion));
}

RecommendationService& RecommendationService::instance()
{
    if (!holder())
        throw std::runtime_error("Cannot get instance of uninitialized Recommendation Service");
    return *holder();
}

std::unique_ptr<RecommendationService>& RecommendationService::holder()
{
    static std::unique_ptr<RecommendationService> service;
    return service;
}

RecommendationService::RecommendationService(std::shared_ptr<corvane::http::HttpRequestsPool> pool,
                                             const QString& clientId, const QString& appName, const QString& appVersion)
{
    if (pool) {
        // These values go into the performer's address once, so an event supplies just its own
        // parameters.
        const Parameters installation = {
            {"cid", clientId.toStdString()},
            {"an", appName.toStdString()},
            {"av", appVersion.toStdString()},
            {"_platform", Base::Platform::buildPlatform().toStdString()},
            {"_os_name", Base::Platform::os().toStdString()},
            {"_os_version", Base::Platform::version().toStdString()},
        };
        m_performer =
            std::make_unique<RequestPerformer>(appendQuery(serverAddress() + "/vdr", installation), std::move(pool));
    }
    m_enabled = Base::SettingsWriter::value(enabledKey, true).toBool();
}

void RecommendationService::setEnabled(bool enabled)
{
    // `exchange` swaps and compares in one atomic step: if two threads switch from on to off
    // together, one of them stores the setting and the other returns here.
    if (m_enabled.exchange(enabled) == enabled)
        return;
    Base::SettingsWriter::setValue(enabledKey, enabled);
    if (Feedback::Analytics::isCreated())
        Feedback::Analytics::scheduleUserProperties({{"recommendations-enabled", enabled}});
}

void RecommendationService::sendEvent(const Event& event)
{
    // Without a pool `m_performer` stays null, so this test must come before the call below.
    if (!m_enabled || !m_performer)
        return;
    m_performer->performAsync(event.parameters(),
                              [log = m_log](corvane::http::HttpSimpleResponse response) { onResponse(log, response); });
}

void RecommendationService::onResponse(const Log& log, const corvane::http::HttpSimpleResponse& response)
{
    if (!corvane::http::IsSuccess(response)) {
        log.warning(QString::fromStdString("Recommendation service event sending failed. " +
                                           corvane::http::DescribeRequestError(response)));
    }
}

} // namespace Recommendation
