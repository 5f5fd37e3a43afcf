#pragma once

#include <Base/core/SafeSingletonWithArgs.h>
#include <Feedback/advertisement/Ad.h>

#include <QDateTime>
#include <QHash>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

namespace corvane::advertisement {
class instance;
class provider;
} // namespace corvane::advertisement

namespace corvane::http {
class HttpApplicationContext;
}

namespace Feedback {

/// Obtains the advertisement that the application shows. The feed is loaded once, in the background, when the
/// start-up calls `create`; if that fails, no request is ever answered. GUI thread only.
///
/// The destructor cancels the downloads and waits for their threads, so `release` the object before the HTTP context
/// and its executor go.
class Advertisement : public Base::SafeSingletonWithArgs<Advertisement>
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY adEnabledChanged)
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible NOTIFY visibleChanged)

public:
    using Clock = std::function<QDateTime()>;

    Advertisement(const corvane::http::HttpApplicationContext& clientContext, const QString& productName,
                  const QString& version, const QString& configurationUrl, Clock clock = &QDateTime::currentDateTime);
    ~Advertisement() override;

    /// While disabled, nothing is delivered.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    /// Whether the user has left the advertisement on show. One who has closed it is asked less often.
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    /// Asks for an advertisement for the placement `context`, unless the installation is too new or the last request
    /// too recent. This and `retreived` keep the spelling under which the view models and views know them.
    Q_INVOKABLE void retreive(const QString& context = QString());
    Q_INVOKABLE void retrieveIgnoringRestrictions(const QString& context = QString());

signals:
    void adEnabledChanged();
    void visibleChanged();
    /// The feed has been loaded.
    void initialized();
    /// The answer to a request, its text as `FeedMarkup` allows it. There is none if the banner cannot be
    /// downloaded, or is not on HTTPS.
    void retreived(Feedback::Ad ad);

private slots:
    void internalRetreived();

private:
    void deliver(const corvane::advertisement::instance& chosen, const QPixmap& banner);

    const corvane::http::HttpApplicationContext& m_clientContext;
    const Clock m_clock;
    std::shared_ptr<corvane::advertisement::provider> m_provider;
    QHash<QString, QPixmap> m_bannerCache;
    bool m_enabled = true;
    bool m_visible = true;
    QDateTime m_lastRetrieval;

    std::stop_source m_stopBannerJobs;
    QThreadPool m_bannerJobs;
    std::jthread m_loader;
};

} // namespace Feedback
