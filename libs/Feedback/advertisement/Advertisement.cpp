/*
 * Loads the advertisement feed in the background and answers requests with an ad and its banner.
 * The constructor starts the loader, whose callback stores the provider; until then requests end
 * without an answer. `retreive` applies the limits and passes on to
 * `retrieveIgnoringRestrictions`, which takes the banner from the cache or starts a job in the
 * pool. The finished job returns through `internalRetreived`, which fills the cache, and both
 * paths end in `deliver`.
 */
#include <Feedback/advertisement/Advertisement.h>

#include <Base/core/Dispatch.h>
#include <Base/log/Log.h>
#include <Base/system/Platform.h>
#include <Base/system/Region.h>
#include <Feedback/analytics/RunLogger.h>
#include <Feedback/feeds/FeedMarkup.h>
#include <corvane/advertisement/download.h>
#include <corvane/advertisement/provider.h>
#include <corvane/http/context/HttpApplicationContext.h>

#include <QFutureWatcher>
#include <QImage>
#include <QLocale>
#include <QtConcurrentRun>

namespace Feedback {
namespace {

namespace feed = corvane::advertisement;

struct Restrictions
{
    int minimumRunCount;
    qint64 intervalSeconds;
};

constexpr Restrictions whileVisible{.minimumRunCount = 3, .intervalSeconds = 30};
constexpr Restrictions whileHidden{.minimumRunCount = 10, .intervalSeconds = 180};

/// The result of one banner job.
struct InternalAd
{
    std::shared_ptr<feed::instance> ad;
    /// No value if the download has failed; a null image if the bytes were no picture.
    std::optional<QImage> banner;
};

// Runs on a pool thread and therefore yields a QImage, since a QPixmap belongs to the GUI thread.
InternalAd downloadBanner(const corvane::http::HttpApplicationContext& context, std::shared_ptr<feed::instance> ad,
                          std::stop_token stopToken)
{
    const auto bytes = feed::download(context, ad->bannerUrl(), std::move(stopToken));
    if (!bytes)
        return {std::move(ad), std::nullopt};
    return {std::move(ad), QImage::fromData(QByteArrayView(*bytes))};
}

} // namespace

Advertisement::Advertisement(const corvane::http::HttpApplicationContext& clientContext, const QString& productName,
                             const QString& version, const QString& configurationUrl, Clock clock)
    : m_clientContext(clientContext), m_clock(std::move(clock))
{
    const auto onLoaded = [this](feed::provider::State state, std::shared_ptr<feed::provider> provider) {
        if (state == feed::provider::ParseFailed)
            Base::Log::warning("Advertisement", "refused the advertisement feed: it is malformed or beyond bounds");
        if (state != feed::provider::Ready)
            return;
        m_provider = std::move(provider);
        emit initialized();
    };
    // Keeps the language alone: "de_DE" gives "de".
    const QString language = QLocale::system().name().section('_', 0, 0);
    m_loader = feed::provider::create(clientContext, configurationUrl.toStdString(), productName.toStdString(),
                                      Base::Platform::buildPlatform().toStdString(), version.toStdString(),
                                      Base::systemCountryCode().toStdString(), language.toStdString(),
                                      Base::Dispatch::executableInContextThread(this, onLoaded));
}

Advertisement::~Advertisement()
{
    // The stop request comes first, so that the wait does not last as long as the downloads would.
    // The loader thread is joined afterwards, when its member is destroyed.
    m_stopBannerJobs.request_stop();
    m_bannerJobs.waitForDone();
}

void Advertisement::setEnabled(bool enabled)
{
    // Signals only a real change; setting the same value again is silent.
    if (std::exchange(m_enabled, enabled) != enabled)
        emit adEnabledChanged();
}

void Advertisement::setVisible(bool visible)
{
    if (std::exchange(m_visible, visible) != visible)
        emit visibleChanged();
}

void Advertisement::retreive(const QString& context)
{
    const Restrictions& restrictions = m_visible ? whileVisible : whileHidden;
    if (!m_enabled || RunLogger::runCount() < restrictions.minimumRunCount)
        return;

    const QDateTime now = m_clock();
    // Exactly 30 seconds after the last request is still too early while the ad is visible.
    if (m_lastRetrieval.isValid() && m_lastRetrieval.secsTo(now) <= restrictions.intervalSeconds)
        return;
    // Noted before the outcome is known, so a request that brings no ad also starts the interval.
    m_lastRetrieval = now;
    retrieveIgnoringRestrictions(context);
}

void Advertisement::retrieveIgnoringRestrictions(const QString& context)
{
    const auto chosen = m_provider ? m_provider->get(context.toStdString()) : nullptr;
    if (!chosen)
        return;
    // A banner that is not on HTTPS is not fetched, which answers as one that cannot be downloaded.
    if (FeedMarkup::pictureUrl(QString::fromStdString(chosen->bannerUrl())).isEmpty())
        return;

    // On a hit the signal goes out before this method returns, otherwise later from the event
    // loop.
    const auto cached = m_bannerCache.constFind(QString::fromStdString(chosen->bannerUrl()));
    if (cached != m_bannerCache.cend()) {
        deliver(*chosen, *cached);
        return;
    }

    auto* const watcher = new QFutureWatcher<InternalAd>(this);
    // Connected before the future is set, so that a job that ends at once is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, &Advertisement::internalRetreived);
    watcher->setFuture(
        QtConcurrent::run(&m_bannerJobs, downloadBanner, m_clientContext, chosen, m_stopBannerJobs.get_token()));
}

void Advertisement::internalRetreived()
{
    // Relies on sender(), so this slot works only when a watcher's signal calls it.
    auto* const watcher = static_cast<QFutureWatcher<InternalAd>*>(sender());
    const InternalAd result = watcher->result();
    watcher->deleteLater();
    // A failed download is not cached, and the next request tries again. Bytes that are no picture
    // are cached as a null pixmap and delivered with it.
    if (!result.banner)
        return;

    const QPixmap banner = QPixmap::fromImage(*result.banner);
    m_bannerCache.insert(QString::fromStdString(result.ad->bannerUrl()), banner);
    deliver(*result.ad, banner);
}

void Advertisement::deliver(const feed::instance& chosen, const QPixmap& banner)
{
    // Checked again here, because the ad may have been disabled while its banner was loading.
    if (!m_enabled)
        return;
    emit retreived({.valid = true,
                    .id = QString::fromStdString(chosen.id()),
                    .url = QString::fromStdString(chosen.url()),
                    .text = FeedMarkup::sanitize(QString::fromStdString(chosen.textUtf8())),
                    .banner = banner});
}

} // namespace Feedback
