#pragma once

#include <Base/core/SafeSingletonWithArgs.h>
#include <Base/log/Logger.h>
#include <Feedback/FeedbackChannel.h>
#include <Feedback/MetaTypeInit.h>

#include <QRandomGenerator>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace corvane::http {
class HttpRequestsPool;
}

namespace Feedback {

/// Reports usage statistics: every event is one GET request to each collect endpoint. Nothing is stored or sent
/// again, and a failure is only logged. The start-up makes the object with `create`; while there is none, the static
/// functions do nothing. GUI thread only.
class Analytics : public Base::SafeSingletonWithArgs<Analytics>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Backend
    {
        CorvaneBackend = 1, ///< The maker's own endpoint.
        GoogleBackend = 2
    };
    Q_ENUM(Backend)
    Q_DECLARE_FLAGS(Backends, Backend)
    Q_FLAG(Backends)

    Analytics(std::shared_ptr<corvane::http::HttpRequestsPool> requestsPool, const QString& trackingId,
              const QString& clientId, const QString& applicationName, const QString& applicationVersion,
              Backends backends);

    /// Without `async`, waits until every endpoint has answered.
    Q_INVOKABLE static void addEvent(const QString& category, const QString& action, const QString& label = QString(),
                                     std::optional<int> value = std::nullopt,
                                     const QVariantMap& userProperties = QVariantMap(), bool async = true);

    /// The properties travel with the next event, whose own ones win over them.
    Q_INVOKABLE static void scheduleUserProperties(const QVariantMap& propertiesJson);

    /// Who referred this installation, or an empty text. Read from the settings once; needs no object.
    static QString affiliateId();

private:
    QString commonParameters() const;
    QString buildHit(const QString& category, const QString& action, const QString& label, std::optional<int> value,
                     const QVariantMap& userProperties);
    void sendHit(const QString& url, bool async);
    void logRequestError(const QString& description, const QString& content) const;

    const QString m_trackingId;
    const QString m_clientId;
    const QString m_applicationName;
    const QString m_applicationVersion;
    const QStringList m_endpoints;
    QVariantMap m_pendingUserProperties;
    QRandomGenerator m_random;
    std::shared_ptr<corvane::http::HttpRequestsPool> m_requestsPool;
    Base::Logger<FeedbackChannel, Analytics> m_log;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Analytics::Backends)

} // namespace Feedback
