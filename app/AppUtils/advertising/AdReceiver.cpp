/*
 * Takes the advertisements that the feedback library signals, keeps the latest valid one, stores
 * its banner with the image provider and passes the address, an HTML link and the banner's id on
 * by signal. A later click opens the page of the one that is kept. Showing and clicking are
 * counted under one analytics category with the advertisement's id.
 */
#include <AppUtils/advertising/AdReceiver.h>

#include <Feedback/advertisement/Advertisement.h>
#include <Feedback/analytics/Analytics.h>
#include <Feedback/links/OpenLink.h>
#include <Feedback/links/UrlParams.h>

namespace AppUtils::Qml {
namespace {

constexpr char analyticsCategory[] = "Advertisement";

} // namespace

AdReceiver::AdReceiver(QObject* parent)
    : QObject(parent), m_bannerProvider(QSharedPointer<Base::Qml::ImageProvider>::create(Qt::IgnoreAspectRatio))
{
    qRegisterMetaType<AdReceiver*>();
    if (const auto* advertisement = Feedback::Advertisement::instance())
        connect(advertisement, &Feedback::Advertisement::retreived, this, &AdReceiver::onAdvertisementReceived);
}

void AdReceiver::setAdvertisementEnabled(bool enabled)
{
    // The new value is stored before the signal goes out, so a handler that reads the property
    // sees it. An equal value stops here without a signal.
    if (std::exchange(m_advertisementEnabled, enabled) == enabled)
        return;
    emit advertisementEnabledChanged();
    if (auto* advertisement = Feedback::Advertisement::instance())
        advertisement->setVisible(enabled);
}

void AdReceiver::showAdvertisement() const
{
    if (!m_ad.valid)
        return;
    Feedback::openLink(Feedback::UrlParams::addParams(m_ad.url, Feedback::UrlParams::LocaleOption));
    Feedback::Analytics::addEvent(analyticsCategory, "Click", m_ad.id);
}

void AdReceiver::onAdvertisementReceived(const Feedback::Ad& ad)
{
    if (!ad.valid)
        return;
    m_ad = ad;

    const bool hasBanner = !ad.banner.isNull();
    // Added before the signal, so that a receiver can ask the provider for the id at once.
    if (hasBanner)
        m_bannerProvider->addPixmap(ad.id, ad.banner);

    // In one call, or the text would replace a "%2F" in the address.
    const QString link = QString(R"(<a href="%1">%2</a>)").arg(ad.url.toHtmlEscaped(), ad.text);
    emit advertisementReceived(ad.url, link, hasBanner ? ad.id : QString());
    Feedback::Analytics::addEvent(analyticsCategory, "Show", ad.id);
}

} // namespace AppUtils::Qml
