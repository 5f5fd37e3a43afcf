/*
 * Answers the views' questions about one core item, mostly by reading the item at each call and
 * converting its strings, dates and sizes to Qt types. Two things are kept here instead: the
 * unwatched mark, read once at construction and written through on each change, and the cover
 * state, which hides the thumbnail while the files are being fetched. Facts that belong to a post
 * are asked for only after hasPost() has agreed.
 */
#include <Dravelin/stacks/MediaItem.h>

#include <QUrl>

namespace Dravelin::ViewModel {
namespace {

using corvane::dravelin::MediaSourceType;

constexpr char unwatchedKey[] = "unwatched";

QString fromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// The mark is read through m_media, since the parameter has been moved from by then. This relies
// on m_media being declared before m_unwatched.
MediaItem::MediaItem(corvane::dravelin::MediaItemPtr media, Cover cover)
    : m_media(std::move(media)), m_cover(cover), m_unwatched(isUnwatched(*m_media))
{}

bool MediaItem::isUnwatched(const corvane::dravelin::MediaItem& media)
{
    // Nothing is written for a new item: it is unwatched until it has been marked.
    const std::string mark = media.attribute(unwatchedKey);
    // An empty mark and "true" both mean unwatched; other text means watched.
    return mark.empty() || mark == "true";
}

void MediaItem::storeUnwatched(corvane::dravelin::MediaItem& media, bool unwatched)
{
    media.setAttribute(unwatchedKey, unwatched ? "true" : "false");
}

QString MediaItem::caption() const
{
    return hasPost() ? fromUtf8(m_media->description()) : QString();
}

QString MediaItem::thumbnail() const
{
    if (m_cover == Cover::Pending)
        return {};
    return QUrl::fromLocalFile(fromUtf8(m_media->coverFilePath())).toString();
}

QString MediaItem::filePath() const
{
    return fromUtf8(m_media->filePath());
}

bool MediaItem::isAsSaved(qint64 size) const
{
    // With no readable size noted, the file passes whatever its size. With "1000" noted, a file of
    // 900 bytes fails.
    bool known = false;
    const qlonglong saved = fromUtf8(m_media->attribute(m_media->savedSizeAttribute)).toLongLong(&known);
    return !known || size == saved;
}

bool MediaItem::fetchAgain()
{
    return m_fetchAgain && m_fetchAgain();
}

void MediaItem::setFetchingAgain(bool fetching)
{
    m_cover = fetching ? Cover::Pending : Cover::Saved;
    emit fileChanged();
}

qlonglong MediaItem::width() const
{
    return m_media->width().value_or(0);
}

qlonglong MediaItem::height() const
{
    return m_media->height().value_or(0);
}

void MediaItem::setUnwatched(bool unwatched)
{
    // An unchanged mark is neither stored nor announced. The field is set before the signal, as
    // MediaListModel's slot reads unwatched() from it.
    if (m_unwatched == unwatched)
        return;
    m_unwatched = unwatched;
    storeUnwatched(*m_media, unwatched);
    emit unwatchedChanged();
}

QString MediaItem::url() const
{
    return hasPost() ? fromUtf8(m_media->url()) : QString();
}

QString MediaItem::author() const
{
    return hasPost() ? fromUtf8(m_media->authorName()) : QString();
}

bool MediaItem::image() const
{
    return m_media->mediaType() == corvane::dravelin::MediaType::Photo;
}

MediaItem::MediaType MediaItem::mediaType() const
{
    if (!hasPost())
        return VideoWithoutWatermark;
    switch (m_media->mediaType()) {
    case corvane::dravelin::MediaType::Avatar:
        return AvatarType;
    case corvane::dravelin::MediaType::Photo:
        return Photo;
    default:
        return ClipType;
    }
}

QDateTime MediaItem::postingTimeStamp() const
{
    // A post without a date gives the start of the epoch; only an item without a post gives an
    // invalid date.
    return hasPost() ? QDateTime::fromSecsSinceEpoch(m_media->postingDate().value_or(0)) : QDateTime();
}

bool MediaItem::liked() const
{
    return m_media->sourceType() == MediaSourceType::Liked;
}

bool MediaItem::favorites() const
{
    return m_media->sourceType() == MediaSourceType::Favorites;
}

int MediaItem::indexOfMediaInPublication() const
{
    // The core counts from 0, so its index 2 becomes 3, and 0 is left to mean that there is no
    // post.
    return hasPost() ? int(m_media->indexOfMediaInPublication()) + 1 : 0;
}

int MediaItem::countOfMediaInPublication() const
{
    return hasPost() ? int(m_media->countOfMediaInPublication()) : 0;
}

MediaItem::Recovery MediaItem::recovery() const
{
    switch (m_media->sourceType()) {
    case MediaSourceType::SingleMedia:
        return PasteLinkRecovery;
    case MediaSourceType::WithoutWatermark:
        return RemoveWatermarkRecovery;
    case MediaSourceType::None:
        return NoRecovery;
    default:
        return m_media->mediaType() == corvane::dravelin::MediaType::Avatar ? NoRecovery : OpenRecovery;
    }
}

bool MediaItem::hasPost() const
{
    // A watermark-free copy has none, and the core throws when asked for its facts.
    return m_media->sourceType() != MediaSourceType::WithoutWatermark;
}

} // namespace Dravelin::ViewModel
