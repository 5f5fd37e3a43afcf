#pragma once

#include <corvane/downloader/DownloadSettings.h>

#include <QDate>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Dravelin::ViewModel {

/// What a new stack is to download: the feed, the liked posts or both, an optional range of posting dates, and
/// whether the whole source comes in one go rather than in parts that the user confirms. GUI thread only.
class SearchFilters : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FiltersViewModel)
    QML_UNCREATABLE("Cant'create FiltersViewModel!")
    Q_PROPERTY(QDate dateFrom READ dateFrom WRITE setDateFrom NOTIFY dateFromChanged)
    Q_PROPERTY(QDate dateTo READ dateTo WRITE setDateTo NOTIFY dateToChanged)
    Q_PROPERTY(bool uninterruptedDownload READ uninterruptedDownload WRITE setUninterruptedDownload NOTIFY
                   uninterruptedDownloadChanged)
    Q_PROPERTY(bool resetAvailable READ resetAvailable NOTIFY resetAvailableChanged)
    Q_PROPERTY(bool downloadAvailable READ downloadAvailable NOTIFY filtersChanged)
    Q_PROPERTY(FilterFlags filters READ filters NOTIFY filtersChanged)

public:
    enum FilterFlag
    {
        Feed = 1,
        Liked = 2,
    };
    Q_DECLARE_FLAGS(FilterFlags, FilterFlag)
    Q_FLAG(FilterFlags)

    SearchFilters() = default;

    QDate dateFrom() const { return m_dateFrom; }
    void setDateFrom(const QDate& date);
    QDate dateTo() const { return m_dateTo; }
    void setDateTo(const QDate& date);
    bool uninterruptedDownload() const { return m_uninterruptedDownload; }
    void setUninterruptedDownload(bool uninterrupted);
    /// Something differs from a fresh object.
    bool resetAvailable() const;
    bool downloadAvailable() const { return m_filters & (Feed | Liked); }
    FilterFlags filters() const { return m_filters; }

    /// The core's settings for a new stack: the range covers whole local days.
    corvane::dravelin::DownloadSettings coreFilters() const;

    Q_INVOKABLE void reset();
    /// Adds `filter` unless it shares a flag with the chosen ones.
    Q_INVOKABLE void addFilter(Dravelin::ViewModel::SearchFilters::FilterFlags filter);
    /// Clears the flags of `filter` if any of them is chosen.
    Q_INVOKABLE void removeFilter(Dravelin::ViewModel::SearchFilters::FilterFlags filter);
    Q_INVOKABLE void setFilter(Dravelin::ViewModel::SearchFilters::FilterFlags filter);

signals:
    void dateFromChanged();
    void dateToChanged();
    void resetAvailableChanged();
    void uninterruptedDownloadChanged();
    void filtersChanged();

protected slots:
    /// Bindings read the dates again.
    void onSettingsFiltersEnabledChanged();

private:
    void changeFilters(FilterFlags filters);

    QDate m_dateFrom;
    QDate m_dateTo;
    bool m_uninterruptedDownload = false;
    FilterFlags m_filters = Feed;
};

} // namespace Dravelin::ViewModel

Q_DECLARE_OPERATORS_FOR_FLAGS(Dravelin::ViewModel::SearchFilters::FilterFlags)
