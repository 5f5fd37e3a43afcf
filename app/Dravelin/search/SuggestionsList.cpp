/*
 * Turns typed text into a list of suggestions and keeps track of what is selected. `setQuery` arms
 * a timer, its timeout runs `search`, and the core's answer comes back through the event loop to
 * `onSearchFinished`, which replaces the list. A running number ties each answer to its search, so
 * one that was replaced or cancelled cannot overwrite newer results. Fields change before the
 * signals that announce them.
 */
#include <Dravelin/search/SuggestionsList.h>

#include <Base/core/Dispatch.h>
#include <Feedback/analytics/Analytics.h>
#include <corvane/downloader/ApplicationContext.h>

namespace Dravelin::ViewModel {

SuggestionsList::SuggestionsList(int searchDelayMs)
{
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(searchDelayMs);
    // Single shot, so one pause starts one search; the next `setQuery` arms the timer again.
    connect(&m_searchTimer, &QTimer::timeout, this, &SuggestionsList::search);
}

SuggestionsList::~SuggestionsList()
{
    cancelSearch();
}

void SuggestionsList::setApplicationContext(std::weak_ptr<corvane::dravelin::ApplicationContext> context)
{
    m_context = std::move(context);
}

void SuggestionsList::setSuggestions(const QVariantList& suggestions)
{
    if (m_suggestions == suggestions)
        return;
    m_suggestions = suggestions;
    emit suggestionsChanged();
}

void SuggestionsList::setSelectedSuggestionIndex(int index)
{
    m_selectedSuggestionIndex = index;
    // Picking an index, even -1, takes the selection away from the typed query.
    if (m_currentQuerySelected) {
        m_currentQuerySelected = false;
        emit currentQuerySelectedChanged();
    }
    emit selectedSuggestionIndexChanged();
}

Suggestion SuggestionsList::selectedSuggestion() const
{
    // The setter takes any index and `setSuggestions` may shorten the list under it, so the range
    // is checked here, at the time of use.
    if (m_selectedSuggestionIndex < 0 || m_selectedSuggestionIndex >= m_suggestions.size())
        return {};
    return m_suggestions.at(m_selectedSuggestionIndex).value<Suggestion>();
}

void SuggestionsList::setCurrentQuerySelected(bool selected)
{
    if (m_currentQuerySelected == selected)
        return;
    m_currentQuerySelected = selected;
    if (selected) {
        // Both fields are written before either signal, so no slot sees the query and a suggestion
        // selected together.
        m_selectedSuggestionIndex = -1;
        emit selectedSuggestionIndexChanged();
    }
    emit currentQuerySelectedChanged();
}

void SuggestionsList::setQuery(const QString& query)
{
    m_query = query;
    // Starting an active timer restarts it, so each key stroke puts the search off by the full
    // delay.
    m_searchTimer.start();
    emit searchingChanged();
}

void SuggestionsList::clear()
{
    // `searching` looks at the timer and the running search, so both must have ended before
    // `searchingChanged` goes out.
    m_searchTimer.stop();
    m_query.clear();
    m_suggestions.clear();
    m_selectedSuggestionIndex = -1;
    m_allTypesAvailable = false;
    m_currentQuerySelected = false;
    cancelSearch();
    emit selectedSuggestionIndexChanged();
    emit suggestionsChanged();
    emit searchingChanged();
    emit currentQuerySelectedChanged();
    emit allTypesAvailableChanged();
}

std::shared_ptr<corvane::Controller> SuggestionsList::startSearch(const std::string& query, Answer answer)
{
    // The lock keeps the context alive for the length of the call.
    const auto context = m_context.lock();
    if (!context)
        return nullptr;
    return context->search(query, std::move(answer));
}

void SuggestionsList::search()
{
    if (m_query.isEmpty()) {
        // The timer has ended, so the spinner must stop.
        emit searchingChanged();
        return;
    }
    // Cancelling raises the number too: from 0 it goes to 1 and this search gets 2, the next one
    // 4, so a late answer carrying 2 no longer matches.
    cancelSearch();
    const quint64 number = ++m_searchNumber;
    try {
        // The answer is queued even from this thread, so it always finds the search running.
        m_runningSearch =
            startSearch(m_query.toStdString(),
                        Base::Dispatch::executableInContextThread(
                            this, [this, number](std::vector<corvane::dravelin::SearchResult> results,
                                                 std::error_code error) { onSearchFinished(number, results, error); }));
    } catch (const std::exception&) {
        // A search that could not start leaves none running: `searching` turns false and the old
        // suggestions stay.
        m_runningSearch.reset();
    }
    emit searchingChanged();
}

void SuggestionsList::onSearchFinished(quint64 searchNumber,
                                       const std::vector<corvane::dravelin::SearchResult>& results,
                                       std::error_code error)
{
    reportSearch(error);
    // The second test also ignores a repeated answer, since the first one resets the pointer.
    if (searchNumber != m_searchNumber || !m_runningSearch)
        return;
    m_runningSearch.reset();
    m_suggestions.clear();
    for (const corvane::dravelin::SearchResult& result : results)
        m_suggestions.append(QVariant::fromValue(Suggestion(result)));
    // The old selection named an entry of the old list.
    m_selectedSuggestionIndex = -1;
    // Tells success, not hits: an empty answer without an error sets it, a failed search clears
    // it.
    m_allTypesAvailable = !error;
    emit allTypesAvailableChanged();
    emit suggestionsChanged();
    emit searchingChanged();
    emit selectedSuggestionIndexChanged();
}

void SuggestionsList::cancelSearch()
{
    // The controller is shared, so letting go of the pointer alone might not end the search.
    if (m_runningSearch)
        m_runningSearch->stop();
    m_runningSearch.reset();
    // An answer still on its way belongs to a search that no longer counts.
    ++m_searchNumber;
}

void SuggestionsList::reportSearch(std::error_code error)
{
    const QString label =
        !error ? QString("succeeded")
               : QString("error %1 | message %2").arg(error.value()).arg(QString::fromStdString(error.message()));
    Feedback::Analytics::addEvent("Search", "Finish", label);
}

} // namespace Dravelin::ViewModel
