#pragma once

#include <Feedback/recommendation/RecommendationChannel.h>
#include <Feedback/recommendation/RequestPerformer.h>

#include <Base/log/Logger.h>

#include <QString>

#include <atomic>
#include <memory>

namespace Recommendation {

/// A recommendation statistic: a set of text parameters.
class Event
{
public:
    virtual ~Event() = default;
    virtual Parameters parameters() const = 0;
};

/// Sends recommendation statistics to the statistics server as GET requests, while the user's switch
/// ("Settings/recoStatSendingEnabled") allows. The server is plain HTTP; "RECO_TEST_SERVER" names another.
/// One per process; any thread may send.
class RecommendationService
{
public:
    RecommendationService(const RecommendationService&) = delete;
    RecommendationService& operator=(const RecommendationService&) = delete;

    /// The first call makes the service; later ones change nothing. Without a pool, events are dropped.
    static void initialize(std::shared_ptr<corvane::http::HttpRequestsPool> pool, const QString& clientId,
                           const QString& appName, const QString& appVersion);
    /// Throws before `initialize`.
    static RecommendationService& instance();

    bool isEnabled() const { return m_enabled.load(); }
    void setEnabled(bool enabled);
    void sendEvent(const Event& event);

private:
    RecommendationService(std::shared_ptr<corvane::http::HttpRequestsPool> pool, const QString& clientId,
                          const QString& appName, const QString& appVersion);

    static std::unique_ptr<RecommendationService>& holder();
    using Log = Base::Logger<RecommendationChannel, RecommendationService>;
    /// On the pool's side, with a copy of the logger: the handler may outlive the service at exit.
    static void onResponse(const Log& log, const corvane::http::HttpSimpleResponse& response);

    std::unique_ptr<RequestPerformer> m_performer;
    Log m_log;
    std::atomic_bool m_enabled = true;
};

} // namespace Recommendation
