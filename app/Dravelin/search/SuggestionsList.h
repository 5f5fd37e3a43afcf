#pragma once

#include <Dravelin/search/Suggestion.h>
#include <corvane/runtime/Controller.h>

#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <system_error>
#include <vector>

namespace corvane::dravelin {
class ApplicationContext;
}

namespace Dravelin::ViewModel {

/// The suggestions under the query field: once the user pauses typing, the core searches the service for accounts,
/// hashtags and tracks. Either a suggestion or the typed query itself is selected, never both. The rows of
/// `suggestions` are `Suggestion`s. GUI thread only.
class SuggestionsList : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The suggestions belong to the main view model")
    Q_PROPERTY(QVariantList suggestions READ suggestions WRITE setSuggestions NOTIFY suggestionsChanged)
    Q_PROPERTY(int selectedSuggestionIndex READ selectedSuggestionIndex WRITE setSelectedSuggestionIndex NOTIFY
                   selectedSuggestionIndexChanged)
    Q_PROPERTY(bool hasSelectedSuggestion READ hasSelectedSuggestion NOTIFY selectedSuggestionIndexChanged)
    Q_PROPERTY(bool allTypesAvailable READ allTypesAvailable NOTIFY allTypesAvailableChanged)
    Q_PROPERTY(bool currentQuerySelected READ currentQuerySelected WRITE setCurrentQuerySelected NOTIFY
                   currentQuerySelectedChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)

public:
    /// The pause after the last key stroke before a search starts.
    static constexpr int defaultSearchDelayMs = 1000;

    explicit SuggestionsList(int searchDelayMs = defaultSearchDelayMs);
    ~SuggestionsList() override;

    void setApplicationContext(std::weak_ptr<corvane::dravelin::ApplicationContext> context);

    QVariantList suggestions() const { return m_suggestions; }
    void setSuggestions(const QVariantList& suggestions);
    int selectedSuggestionIndex() const { return m_selectedSuggestionIndex; }
    /// Always announces, even the same index.
    void setSelectedSuggestionIndex(int index);
    bool hasSelectedSuggestion() const { return m_selectedSuggestionIndex != -1; }
    /// The empty suggestion if none, or none any more, is selected.
    Suggestion selectedSuggestion() const;
    bool allTypesAvailable() const { return m_allTypesAvailable; }
    bool currentQuerySelected() const { return m_currentQuerySelected; }
    void setCurrentQuerySelected(bool selected);
    bool searching() const { return m_runningSearch != nullptr || m_searchTimer.isActive(); }

    /// Searches for `query` after the pause. An empty query only cancels.
    void setQuery(const QString& query);
    /// Cancels the search and empties the list and the selection.
    void clear();

signals:
    void suggestionsChanged();
    void allTypesAvailableChanged();
    void searchingChanged();
    void selectedSuggestionIndexChanged();
    void currentQuerySelectedChanged();

protected:
    /// What a search answers, on any thread: the hits, or why there are none.
    using Answer = std::function<void(std::vector<corvane::dravelin::SearchResult> results, std::error_code error)>;

    /// Starts a search of the service for `query` through the core, which calls `answer` once it has ended. Null
    /// where there is no core to ask.
    virtual std::shared_ptr<corvane::Controller> startSearch(const std::string& query, Answer answer);

private:
    void search();
    /// Only the answer of the latest search counts; the others are only reported.
    void onSearchFinished(quint64 searchNumber, const std::vector<corvane::dravelin::SearchResult>& results,
                          std::error_code error);
    void cancelSearch();
    static void reportSearch(std::error_code error);

    std::weak_ptr<corvane::dravelin::ApplicationContext> m_context;
    QString m_query;
    QTimer m_searchTimer;
    bool m_allTypesAvailable = false;
    bool m_currentQuerySelected = false;
    QVariantList m_suggestions;
    int m_selectedSuggestionIndex = -1;
    std::shared_ptr<corvane::Controller> m_runningSearch;
    /// Counts the searches started, so that a late answer of a replaced one is recognised.
    quint64 m_searchNumber = 0;
};

} // namespace Dravelin::ViewModel
