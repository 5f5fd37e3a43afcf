/*
 * Keeps the choices for a new stack as observable properties and turns them into the core's
 * settings. A setter ignores an equal value; otherwise it stores first and signals afterwards, so
 * a binding that reads back finds the new state. The flag methods all write through
 * `changeFilters`, while `reset` sets the fields itself and signals even if nothing differed.
 */
#include <Dravelin/search/SearchFilters.h>

namespace Dravelin::ViewModel {

void SearchFilters::setDateFrom(const QDate& date)
{
    if (m_dateFrom == date)
        return;
    m_dateFrom = date;
    emit dateFromChanged();
    emit resetAvailableChanged();
}

void SearchFilters::setDateTo(const QDate& date)
{
    if (m_dateTo == date)
        return;
    m_dateTo = date;
    emit dateToChanged();
    emit resetAvailableChanged();
}

void SearchFilters::setUninterruptedDownload(bool uninterrupted)
{
    if (m_uninterruptedDownload == uninterrupted)
        return;
    m_uninterruptedDownload = uninterrupted;
    emit uninterruptedDownloadChanged();
    emit resetAvailableChanged();
}

bool SearchFilters::resetAvailable() const
{
    return !m_dateFrom.isNull() || !m_dateTo.isNull() || m_uninterruptedDownload || m_filters != FilterFlags(Feed);
}

corvane::dravelin::DownloadSettings SearchFilters::coreFilters() const
{
    using corvane::dravelin::MediaSourceType;
    corvane::dravelin::DownloadSettings settings;
    // Drops whatever sources default settings carry, so the chosen flags alone decide; with no
    // flag set the result stays empty.
    settings.sources.clear();
    if (m_filters.testFlag(Liked))
        settings.sources.insert(MediaSourceType::Liked);
    if (m_filters.testFlag(Feed))
        settings.sources.insert(MediaSourceType::Feed);
    settings.ignoreDepthLimit = m_uninterruptedDownload;
    // Whole days: a midnight that a change of time skips still has a valid start of day.
    if (m_dateFrom.isValid())
        settings.fromDate = m_dateFrom.startOfDay().toSecsSinceEpoch();
    // A date that is not set leaves its bound at the settings' default.
    if (m_dateTo.isValid())
        settings.toDate = m_dateTo.endOfDay().toSecsSinceEpoch();
    return settings;
}

void SearchFilters::reset()
{
    m_dateFrom = {};
    m_dateTo = {};
    m_uninterruptedDownload = false;
    m_filters = Feed;
    emit filtersChanged();
    emit dateFromChanged();
    emit dateToChanged();
    emit uninterruptedDownloadChanged();
    emit resetAvailableChanged();
}

void SearchFilters::addFilter(FilterFlags filter)
{
    // With Feed (1) chosen, adding Liked (2) gives 1 & 2 = 0 and stores 3, while adding 3 shares
    // Feed and changes nothing.
    if (m_filters & filter)
        return;
    changeFilters(m_filters | filter);
}

void SearchFilters::removeFilter(FilterFlags filter)
{
    if (!(m_filters & filter))
        return;
    // Removing the last flag is allowed: it leaves 0, and `downloadAvailable` turns false.
    changeFilters(m_filters & ~filter);
}

void SearchFilters::setFilter(FilterFlags filter)
{
    if (m_filters != filter)
        changeFilters(filter);
}

void SearchFilters::onSettingsFiltersEnabledChanged()
{
    emit dateFromChanged();
    emit dateToChanged();
}

void SearchFilters::changeFilters(FilterFlags filters)
{
    m_filters = filters;
    emit filtersChanged();
    emit resetAvailableChanged();
}

} // namespace Dravelin::ViewModel
