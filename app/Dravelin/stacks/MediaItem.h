#pragma once

#include <SubscriptionDownloader/stacks/MediaItem.h>
#include <corvane/downloader/MediaItem.h>

#include <QDateTime>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace Dravelin::ViewModel {

/// Presents one item of the core. A watermark-free copy has no post, and gives empty values for a post's facts.
/// GUI thread only.
class MediaItem : public SubscriptionDownloader::ViewModel::MediaItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MediaItemViewModel)
    QML_UNCREATABLE("Cant'create MediaItemViewModel!")
    Q_PROPERTY(MediaType mediaType READ mediaType CONSTANT)
    Q_PROPERTY(QDateTime postingTimeStamp READ postingTimeStamp CONSTANT)
    Q_PROPERTY(bool liked READ liked CONSTANT)
    Q_PROPERTY(bool favorites READ favorites CONSTANT)
    Q_PROPERTY(int indexOfMediaInPublication READ indexOfMediaInPublication CONSTANT)
    Q_PROPERTY(int countOfMediaInPublication READ countOfMediaInPublication CONSTANT)
    Q_PROPERTY(Recovery recovery READ recovery CONSTANT)

public:
    enum MediaType : int
    {
        ClipType = 0,
        AvatarType = 1,
        VideoWithoutWatermark = 2,
        Photo = 3,
    };
    Q_ENUM(MediaType)

    /// How a file of the item that is gone is had again, as the message that tells of it advises.
    enum Recovery : int
    {
        /// A single video: its link pasted again downloads it again.
        PasteLinkRecovery = 0,
        /// A subscription's post: opened, it is fetched again into its place.
        OpenRecovery = 1,
        /// A watermark-free copy, which is made from a file on the disk rather than downloaded: removing the
        /// watermark from its video again makes a new one.
        RemoveWatermarkRecovery = 2,
        /// An avatar, which has no post of its own to be fetched again.
        NoRecovery = 3,
    };
    Q_ENUM(Recovery)

    /// Whether the item's cover is on disk. The view does not read again a picture that it failed to open, so a post
    /// whose files are still being fetched shows no cover.
    enum class Cover
    {
        Saved,
        Pending,
    };

    explicit MediaItem(corvane::dravelin::MediaItemPtr media, Cover cover = Cover::Saved);

    /// The mark of an item that has no view model. An item is unwatched until it has been marked otherwise.
    static bool isUnwatched(const corvane::dravelin::MediaItem& media);
    static void storeUnwatched(corvane::dravelin::MediaItem& media, bool unwatched);

    QString caption() const override;
    QString thumbnail() const override;
    QString filePath() const override;
    qlonglong width() const override;
    qlonglong height() const override;
    bool unwatched() const override { return m_unwatched; }
    void setUnwatched(bool unwatched) override;
    QString url() const override;
    QString author() const override;
    bool image() const override;
    /// Compares the file's size with the one noted when it was saved.
    bool isAsSaved(qint64 size) const override;
    bool fetchAgain() override;

    /// What fetches the item's file again, where its stack can: it tells whether the fetch has started.
    void setFetchAgain(std::function<bool()> fetch) { m_fetchAgain = std::move(fetch); }
    /// Marks the item's files as being fetched again into their place, or as back there, and tells the views with
    /// `fileChanged`. No cover is named meanwhile: the view reads a picture again only once its name has changed.
    void setFetchingAgain(bool fetching);

    MediaType mediaType() const;
    QDateTime postingTimeStamp() const;
    bool liked() const;
    bool favorites() const;
    /// Counts from 1. An `int`, which the views' checker knows, as it knows no `qlonglong`: a post holds a few dozen
    /// pictures at most.
    int indexOfMediaInPublication() const;
    int countOfMediaInPublication() const;
    Recovery recovery() const;

private:
    bool hasPost() const;

    const corvane::dravelin::MediaItemPtr m_media;
    Cover m_cover;
    bool m_unwatched;
    std::function<bool()> m_fetchAgain;
};

} // namespace Dravelin::ViewModel
