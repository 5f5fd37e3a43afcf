#include <SubscriptionDownloader/advertising/AdvertisingNotificationsManagerBase.h>

#include <Base/core/SettingsWriter.h>
#include <Notification/Center.h>
#include <Notification/EventCounter.h>

#include <algorithm>
#include <optional>

namespace SubscriptionDownloader::ViewModel {
namespace {

/// A notice on every fifth triggered stack update.
constexpr int updatesPerAdvert = 5;
constexpr char stackUpdateCountKey[] = "Advertising/StackUpdateCount";

} // namespace

AdvertisingNotificationsManagerBase::AdvertisingNotificationsManagerBase() = default;
AdvertisingNotificationsManagerBase::~AdvertisingNotificationsManagerBase() = default;

void AdvertisingNotificationsManagerBase::onStackUpdated()
{
    if (m_stackUpdates)
        m_stackUpdates->increase();
}

void AdvertisingNotificationsManagerBase::initAdventOnStackUpdate()
{
    // The counter that goes stores its count first, for the new one to go on from it.
    m_stackUpdates.reset();
    registerAdverts();
    if (m_adverts.empty())
        return;
    // The count wraps after every notice has had its turn, so that it always points into the rotation.
    const int rotation = updatesPerAdvert * static_cast<int>(m_adverts.size());
    m_stackUpdates = std::make_unique<Notification::EventCounter>(
        updatesPerAdvert, stackUpdateCountKey, [this] { showCurrentAdvert(); },
        Notification::EventCounter::CountEveryCall, rotation);
    m_current = static_cast<std::size_t>(m_stackUpdates->count() / updatesPerAdvert) % m_adverts.size();
}

void AdvertisingNotificationsManagerBase::nextAdvert()
{
    if (!m_adverts.empty())
        m_current = (m_current + 1) % m_adverts.size();
}

void AdvertisingNotificationsManagerBase::removeAdvert(const QString& key)
{
    dismiss(key);

    // The notice that comes next: the current one, or if that goes, the first after it that stays.
    std::optional<std::size_t> next;
    for (std::size_t step = 0; step < m_adverts.size() && !next; ++step) {
        const std::size_t position = (m_current + step) % m_adverts.size();
        if (m_adverts[position].key != key)
            next = position;
    }
    const auto removedBefore = [&](std::size_t position) {
        return std::count_if(m_adverts.begin(), m_adverts.begin() + static_cast<std::ptrdiff_t>(position),
                             [&](const Advert& advert) { return advert.key == key; });
    };
    m_current = next ? *next - static_cast<std::size_t>(removedBefore(*next)) : 0;
    std::erase_if(m_adverts, [&](const Advert& advert) { return advert.key == key; });
}

void AdvertisingNotificationsManagerBase::showCurrentAdvert()
{
    if (m_adverts.empty())
        return;
    // The notice may change the rotation while it shows.
    const std::function<void()> action = m_adverts[m_current].action;
    nextAdvert();
    action();
}

Notification::NotificationData AdvertisingNotificationsManagerBase::advert(const QString& name,
                                                                           const QString& description)
{
    Notification::NotificationData data;
    data.type = Notification::NotificationType::Premium;
    data.title = tr("New premium feature");
    data.description = description;
    data.analyticsId = name;
    data.pin = true;
    return data;
}

void AdvertisingNotificationsManagerBase::push(Notification::NotificationData data, const QString& key)
{
    if (auto* center = Notification::Center::instance())
        center->pushNotification(std::move(data), key);
}

bool AdvertisingNotificationsManagerBase::isShown(const QString& key)
{
    return Base::SettingsWriter::value(key, true).toBool();
}

void AdvertisingNotificationsManagerBase::dismiss(const QString& key)
{
    Base::SettingsWriter::setValue(key, false);
}

} // namespace SubscriptionDownloader::ViewModel
