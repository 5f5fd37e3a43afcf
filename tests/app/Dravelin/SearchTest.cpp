/*
 * Checks the filters of a search and the list of suggestions for a typed query, without starting
 * the program. The filter cases set flags and dates and read them back, directly, as the core's
 * DownloadSettings, or through QML. The suggestion cases fill a list with made-up hits and count
 * the signals that it sends.
 */
#include <Dravelin/search/SearchFilters.h>
#include <Dravelin/search/SuggestionsList.h>

#include <support/qt/Qml.h>

#include <QSignalSpy>

namespace {

using corvane::dravelin::MediaSourceType;
using Dravelin::ViewModel::SearchFilters;
using Dravelin::ViewModel::Suggestion;
using Dravelin::ViewModel::SuggestionsList;

TEST(SearchFiltersTest, flagsAreAddedOnlyWhenNewAndRemovedWithoutSwitchingOthersOn)
{
    SearchFilters filters;
    EXPECT_FALSE(filters.resetAvailable());
    EXPECT_TRUE(filters.downloadAvailable());

    filters.addFilter(SearchFilters::Liked);
    EXPECT_EQ(filters.filters(), SearchFilters::Feed | SearchFilters::Liked);
    // Both flags are set already. An addition that toggled them would clear both here.
    filters.addFilter(SearchFilters::Feed | SearchFilters::Liked);
    EXPECT_EQ(filters.filters(), SearchFilters::Feed | SearchFilters::Liked);

    filters.setFilter(SearchFilters::Feed);
    // Liked is not set at this point. A removal that toggled would turn Feed into Liked instead of
    // leaving nothing.
    filters.removeFilter(SearchFilters::Feed | SearchFilters::Liked);
    EXPECT_EQ(filters.filters(), SearchFilters::FilterFlags());
    EXPECT_FALSE(filters.downloadAvailable());
    // An empty set of flags differs from the default, which is Feed alone, so there is something
    // to reset.
    EXPECT_TRUE(filters.resetAvailable());

    filters.reset();
    EXPECT_EQ(filters.filters(), SearchFilters::FilterFlags(SearchFilters::Feed));
}

TEST(SearchFiltersTest, theDateRangeCoversWholeLocalDays)
{
    SearchFilters filters;
    filters.addFilter(SearchFilters::Liked);
    filters.setUninterruptedDownload(true);
    filters.setDateFrom(QDate(2024, 3, 1));
    filters.setDateTo(QDate(2024, 3, 1));

    const corvane::dravelin::DownloadSettings settings = filters.coreFilters();
    EXPECT_EQ(settings.sources, (std::set{MediaSourceType::Feed, MediaSourceType::Liked}));
    EXPECT_TRUE(settings.ignoreDepthLimit);
    // Both bounds name the same day, yet the range is not empty: it runs from 00:00:00 to 23:59:59
    // in local time.
    EXPECT_EQ(settings.fromDate, QDateTime(QDate(2024, 3, 1), QTime(0, 0)).toSecsSinceEpoch());
    EXPECT_EQ(settings.toDate, QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59)).toSecsSinceEpoch());

    // A null date removes the bound altogether, so the core gets no value instead of some early
    // time.
    filters.setDateTo({});
    EXPECT_FALSE(filters.coreFilters().toDate.has_value());
}

TEST(SearchFiltersTest, theDaysThatTheViewWritesArriveAsTheyWereTyped)
{
    // East of UTC, the local midnight that the view writes is the day before in UTC.
    qputenv("TZ", "Asia/Tokyo");
    QQmlEngine engine;
    SearchFilters filters;
    // The expressions below are given the object but no engine, so the object needs a context of
    // its own.
    QQmlEngine::setContextForObject(&filters, engine.rootContext());
    // JavaScript counts months from 0, so 4 is May. Midnight in Tokyo is 15:00 of the day before
    // in UTC, and a conversion by way of UTC would give 9 May.
    support::evaluate(filters, "dateFrom = new Date(2024, 4, 10)");
    EXPECT_EQ(filters.dateFrom(), QDate(2024, 5, 10));
    EXPECT_EQ(support::evaluate(filters, "Qt.formatDate(dateFrom, 'yyyy-MM-dd')").toString(), "2024-05-10");

    // What an emptied field writes.
    support::evaluate(filters, "dateFrom = new Date(NaN)");
    EXPECT_TRUE(filters.dateFrom().isNull());
    EXPECT_FALSE(filters.resetAvailable());
}

// Makes hits in the form that the list takes. Their media count is larger than an int holds, for
// the check of its limit below.
QVariantList suggestions(std::initializer_list<std::pair<const char*, corvane::dravelin::SubscriptionType>> hits)
{
    QVariantList list;
    for (const auto& [title, type] : hits)
        list.append(QVariant::fromValue(Suggestion({.title = title, .mediaCount = 5'000'000'000, .type = type})));
    return list;
}

TEST(SuggestionsListTest, eitherASuggestionOrTheTypedQueryIsSelected)
{
    using corvane::dravelin::SubscriptionType;
    SuggestionsList list;
    list.setSuggestions(suggestions({{"cats", SubscriptionType::Hashtag}, {"song", SubscriptionType::Music}}));
    // The spy comes after setSuggestions, so it counts the selections alone.
    QSignalSpy indexChanges(&list, &SuggestionsList::selectedSuggestionIndexChanged);

    list.setSelectedSuggestionIndex(1);
    list.setSelectedSuggestionIndex(1);
    // Selecting the same index again is announced too.
    EXPECT_EQ(indexChanges.count(), 2);
    EXPECT_EQ(list.selectedSuggestion().stackType(), Dravelin::StackTypeEnum::Music);
    // The count of 5,000,000,000 is cut to the largest int instead of wrapping round.
    EXPECT_EQ(list.selectedSuggestion().mediaCount(), std::numeric_limits<int>::max());

    list.setCurrentQuerySelected(true);
    EXPECT_FALSE(list.hasSelectedSuggestion());
    list.setSelectedSuggestionIndex(0);
    EXPECT_FALSE(list.currentQuerySelected());
    EXPECT_EQ(list.selectedSuggestion().title(), "cats");

    // An index that the list no longer has names nothing.
    list.setSelectedSuggestionIndex(5);
    EXPECT_EQ(list.selectedSuggestion().title(), QString());
}

TEST(SuggestionsListTest, clearingEndsTheWaitAndAnnouncesEverything)
{
    // With a delay of a minute the search cannot start by itself during the case, so the end of
    // the wait comes from clear().
    SuggestionsList list(/*searchDelayMs=*/60'000);
    list.setQuery("ana");
    EXPECT_TRUE(list.searching());
    QSignalSpy searching(&list, &SuggestionsList::searchingChanged);
    QSignalSpy all(&list, &SuggestionsList::allTypesAvailableChanged);

    list.clear();
    EXPECT_FALSE(list.searching());
    EXPECT_EQ(searching.count(), 1);
    EXPECT_EQ(all.count(), 1);
    EXPECT_EQ(list.selectedSuggestionIndex(), -1);
}

} // namespace
