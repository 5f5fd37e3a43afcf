/*
 * Keeps a stack's sort mode and order as decimal text in the attributes of its subscription. The
 * save and load overrides differ only in their key and share one pair of helpers, which do without
 * a subscription until one is set.
 */
#include <Dravelin/stacks/MediaStackFilter.h>

namespace Dravelin::ViewModel {
namespace {

// Renaming a key orphans the values already saved under it, and loading then gives the fallback.
constexpr char sortModeKey[] = "sortMode";
constexpr char sortOrderKey[] = "sortOrder";

} // namespace

void MediaStackFilter::setSubscription(corvane::dravelin::SubscriptionPtr subscription)
{
    m_subscription = std::move(subscription);
    // Must follow the assignment: the load overrides read from the member, and give only fallbacks
    // while it is null.
    applySort();
}

void MediaStackFilter::saveSortMode()
{
    saveAttribute(sortModeKey, sortMode());
}

void MediaStackFilter::saveSortOrder()
{
    saveAttribute(sortOrderKey, sortOrder());
}

int MediaStackFilter::loadSortMode(int fallback) const
{
    return loadAttribute(sortModeKey, fallback);
}

int MediaStackFilter::loadSortOrder(int fallback) const
{
    return loadAttribute(sortOrderKey, fallback);
}

int MediaStackFilter::loadAttribute(const std::string& key, int fallback) const
{
    if (!m_subscription)
        return fallback;
    // A failed `toInt` returns 0, itself a valid value, so only `ok` tells a stored "0" from empty
    // or unreadable text. A stored "2" parses, yet gives the fallback.
    bool ok = false;
    const int value = QString::fromStdString(m_subscription->attribute(key)).toInt(&ok);
    // Only the values of the two enumerations count: 0 and 1 each.
    return ok && (value == 0 || value == 1) ? value : fallback;
}

void MediaStackFilter::saveAttribute(const std::string& key, int value)
{
    // A choice made before there is a subscription is dropped here, and not written once one is
    // set.
    if (m_subscription)
        m_subscription->setAttribute(key, std::to_string(value));
}

} // namespace Dravelin::ViewModel
