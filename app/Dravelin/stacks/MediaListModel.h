#pragma once

#include <Dravelin/stacks/MediaItem.h>

#include <QAbstractListModel>
#include <QSharedPointer>

#include <functional>
#include <optional>
#include <vector>

namespace Dravelin::ViewModel {

/// The items of one stack, unsorted, each as the role "object". A library holds far more items than are ever on
/// screen, so an item's view model is made only when it is asked for, and sorting and filtering need none. Nor are
/// the rows made before more than their number or the count of unwatched items is asked for: until then the model
/// keeps the list that it was given, which it shares with the core. GUI thread only.
class MediaListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    /// What an item is sorted and filtered by, read from the core once. A missing date is 0.
    struct Keys
    {
        std::int64_t postingDate = 0;
        std::int64_t recordingDate = 0;
        std::uint64_t indexInPublication = 0;
        corvane::dravelin::MediaType mediaType{};
        corvane::dravelin::MediaSourceType sourceType{};
    };

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void assign(corvane::dravelin::SharedMediaItems items);
    void assign(std::vector<corvane::dravelin::MediaItemPtr> items);
    void clear() { assign(std::vector<corvane::dravelin::MediaItemPtr>()); }
    /// Inserts an item that has just been received, and marks it as unwatched.
    void insertNew(int row, corvane::dravelin::MediaItemPtr media);
    /// Lets each item's view model fetch its file again through `fetch`, for a stack that can. `fetch` tells whether
    /// the fetch has started.
    void setFetchAgain(std::function<bool(const corvane::dravelin::MediaItemPtr&)> fetch)
    {
        m_fetchAgain = std::move(fetch);
    }

    /// Tells the view model of the item's row, where it has one, that its files are being fetched again, or are back.
    void setFetchingAgain(const corvane::dravelin::MediaItemPtr& media, bool fetching);

    // `row` must be one of the model's.

    const corvane::dravelin::MediaItemPtr& media(int row) const { return rows()[row].media; }
    const Keys& keys(int row) const;
    /// The same object for as long as the row exists.
    QSharedPointer<MediaItem> item(int row) const;

    /// The posts' items that are marked unwatched; the avatar, which is no tile, does not count.
    int countUnwatched() const;
    /// Clears the marks from the first row on, up to the first item that has none.
    void markLeadingWatched();

signals:
    /// An item's view model has lost its mark.
    void itemWatched() const;

private:
    struct Row
    {
        corvane::dravelin::MediaItemPtr media;
        mutable std::optional<Keys> keys = {};
        mutable QSharedPointer<MediaItem> item = {};
    };

    static void setUnwatched(const Row& row, bool unwatched);
    /// Makes the rows from the list given, the first time.
    std::vector<Row>& rows() const;

    /// What `assign` was given, until the rows are made.
    mutable corvane::dravelin::SharedMediaItems m_assigned;
    mutable std::vector<Row> m_rows;
    std::function<bool(const corvane::dravelin::MediaItemPtr&)> m_fetchAgain;
};

} // namespace Dravelin::ViewModel
