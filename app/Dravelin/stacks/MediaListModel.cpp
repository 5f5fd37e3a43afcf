/*
 * Holds a stack's items in one of two forms: the shared list as it was assigned, or rows of its
 * own whose keys and view models are filled in on demand. rows() turns the first form into the
 * second, while the row count and the unwatched count work on either. Marks are changed through a
 * row's view model where it has one, so that its own copy and the core's attribute agree.
 */
#include <Dravelin/stacks/MediaListModel.h>

#include <Base/notify/NotifyListModel.h>

#include <algorithm>

namespace Dravelin::ViewModel {
namespace {

using corvane::dravelin::MediaSourceType;

MediaListModel::Keys readKeys(const corvane::dravelin::MediaItem& media)
{
    MediaListModel::Keys keys;
    keys.mediaType = media.mediaType();
    keys.sourceType = media.sourceType();
    keys.recordingDate = media.recordingDate().value_or(0);
    // A watermark-free copy keeps 0 for both. For a post the index is stored from 1, so the core's
    // 0 becomes 1.
    if (keys.sourceType != MediaSourceType::WithoutWatermark) {
        keys.postingDate = media.postingDate().value_or(0);
        keys.indexInPublication = media.indexOfMediaInPublication() + 1;
    }
    return keys;
}

} // namespace

int MediaListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_assigned ? m_assigned->size() : m_rows.size());
}

QVariant MediaListModel::data(const QModelIndex& index, int role) const
{
    if (role != Base::NotifyListModel::ObjectRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return QVariant::fromValue<QObject*>(item(index.row()).data());
}

QHash<int, QByteArray> MediaListModel::roleNames() const
{
    return {{Base::NotifyListModel::ObjectRole, "object"}};
}

void MediaListModel::assign(corvane::dravelin::SharedMediaItems items)
{
    beginResetModel();
    m_rows.clear();
    m_assigned = std::move(items);
    endResetModel();
}

void MediaListModel::assign(std::vector<corvane::dravelin::MediaItemPtr> items)
{
    assign(std::make_shared<const std::vector<corvane::dravelin::MediaItemPtr>>(std::move(items)));
}

std::vector<MediaListModel::Row>& MediaListModel::rows() const
{
    // A list in m_assigned is also the sign that no rows have been made; m_rows is empty then, as
    // assign() cleared it. The row count is the same before and after, so the views need no
    // signal.
    if (m_assigned) {
        m_rows.reserve(m_assigned->size());
        for (const corvane::dravelin::MediaItemPtr& media : *m_assigned)
            m_rows.push_back(Row{media});
        m_assigned.reset();
    }
    return m_rows;
}

void MediaListModel::insertNew(int row, corvane::dravelin::MediaItemPtr media)
{
    // A position outside the list goes to the nearer end: with 5 rows, 9 becomes 5, which appends,
    // and -1 becomes 0.
    row = std::clamp(row, 0, rowCount());
    MediaItem::storeUnwatched(*media, true);
    beginInsertRows({}, row, row);
    std::vector<Row>& all = rows();
    all.insert(all.begin() + row, Row{std::move(media)});
    endInsertRows();
}

void MediaListModel::setFetchingAgain(const corvane::dravelin::MediaItemPtr& media, bool fetching)
{
    // Rows that have not been made have no view model to tell.
    if (m_assigned)
        return;
    const auto row = std::ranges::find(m_rows, media, &Row::media);
    if (row != m_rows.end() && row->item)
        row->item->setFetchingAgain(fetching);
}

const MediaListModel::Keys& MediaListModel::keys(int row) const
{
    // The reference returned lasts until a row is inserted or a new list is assigned.
    const Row& entry = rows()[row];
    if (!entry.keys)
        entry.keys = readKeys(*entry.media);
    return *entry.keys;
}

QSharedPointer<MediaItem> MediaListModel::item(int row) const
{
    const Row& entry = rows()[row];
    if (!entry.item) {
        entry.item = QSharedPointer<MediaItem>::create(entry.media);
        // The function is copied in when the view model is made, so setFetchAgain() has to be
        // called before the first item is asked for.
        if (m_fetchAgain)
            entry.item->setFetchAgain([fetch = m_fetchAgain, media = entry.media] { return fetch(media); });
        // The lambda holds a bare pointer: a shared one, kept in the object's own connection,
        // would keep the object alive for good.
        connect(entry.item.data(), &MediaItem::unwatchedChanged, this, [this, item = entry.item.data()] {
            if (!item->unwatched())
                emit itemWatched();
        });
    }
    return entry.item;
}

int MediaListModel::countUnwatched() const
{
    const auto counted = [](const corvane::dravelin::MediaItemPtr& media) {
        return corvane::dravelin::startsPost(*media);
    };
    if (m_assigned)
        return int(std::ranges::count_if(*m_assigned, [&](const corvane::dravelin::MediaItemPtr& media) {
            return counted(media) && MediaItem::isUnwatched(*media);
        }));
    return int(std::ranges::count_if(m_rows, [&](const Row& row) {
        return counted(row.media) && (row.item ? row.item->unwatched() : MediaItem::isUnwatched(*row.media));
    }));
}

void MediaListModel::markLeadingWatched()
{
    // With the marks unwatched, unwatched, watched, unwatched, the first two are cleared and the
    // fourth stays.
    for (const Row& row : rows()) {
        const bool unwatched = row.item ? row.item->unwatched() : MediaItem::isUnwatched(*row.media);
        if (!unwatched)
            break;
        setUnwatched(row, false);
    }
}

void MediaListModel::setUnwatched(const Row& row, bool unwatched)
{
    // A view model stores the mark and also signals it, which leads to itemWatched. Without one
    // the mark is stored silently.
    if (row.item)
        row.item->setUnwatched(unwatched);
    else
        MediaItem::storeUnwatched(*row.media, unwatched);
}

} // namespace Dravelin::ViewModel
