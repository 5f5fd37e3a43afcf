/*
 * Carries out what the views ask of an item: its size, opening or showing its file, and copying
 * its texts. Whatever needs the disk goes through `lookAtFile`, which answers later on the item's
 * thread, so results reach the views as signals and not as return values. The size is cached until
 * `fileChanged`, and a round number ties each size look to the file it was meant for.
 */
#include <SubscriptionDownloader/stacks/MediaItem.h>

#include <Base/core/BlockingWork.h>
#include <Base/system/FileSystem.h>
#include <Base/text/Transform.h>
#include <Feedback/links/OpenLink.h>

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QUrl>

namespace SubscriptionDownloader::ViewModel {
namespace {

using Signal = void (MediaItem::*)();

/// The desktop answers later, when the item may have gone with its stack.
std::function<void(bool)> tellingFailure(MediaItem* item, Signal failed)
{
    return [item = QPointer(item), failed](bool succeeded) {
        if (!succeeded && item)
            emit(item.data()->*failed)();
    };
}

std::function<void()> tellingLateness(MediaItem* item, Signal late)
{
    return [item = QPointer(item), late] {
        if (item)
            emit(item.data()->*late)();
    };
}

} // namespace

QString MediaItem::shownCaption() const
{
    return Base::Transform::lineText(caption());
}

QString MediaItem::shownAuthor() const
{
    return Base::Transform::lineText(author());
}

MediaItem::MediaItem()
{
    connect(this, &MediaItem::fileChanged, this, [this] {
        // Raised before the signal below, as a view that reads the size again on it starts a look
        // that must carry the new round.
        ++m_fileRound;
        // Silent if nobody has read the size since the last change.
        if (std::exchange(m_fileSize, std::nullopt))
            emit fileSizeChanged();
    });
}

QString MediaItem::fileSize()
{
    if (m_fileSize)
        return *m_fileSize;
    // Looked at once until the file changes, however often the views read it meanwhile.
    m_fileSize = QString();
    // If the file changes during a look begun in round 0, the round is 1 when the answer comes,
    // and the old size is dropped.
    lookAtFile([this, round = m_fileRound](const FileLook& file) {
        if (round != m_fileRound)
            return;
        const QString size = file.exists ? Base::Transform::storageSizeToString(file.size) : QString();
        // A missing file gives an empty size, equal to the placeholder, so no signal follows.
        if (std::exchange(m_fileSize, size) != size)
            emit fileSizeChanged();
    });
    return {};
}

QString MediaItem::imagePath() const
{
    return image() ? QUrl::fromLocalFile(filePath()).toString() : QString();
}

void MediaItem::view()
{
    setUnwatched(false);
    lookAtFile([this](const FileLook& file) {
        // A changed file that cannot be fetched again is still opened; only a missing one ends in
        // `fileGone(false)`.
        if ((!file.exists || !isAsSaved(file.size)) && fetchAgain())
            return emit fileGone(true);
        if (!file.exists)
            return emit fileGone(false);
        Base::FileSystem::open(filePath(), tellingFailure(this, &MediaItem::openFailed),
                               tellingLateness(this, &MediaItem::openLate));
    });
}

void MediaItem::show()
{
    setUnwatched(false);
    lookAtFile([this](const FileLook& file) {
        if (!file.exists)
            return emit fileGone(false);
        Base::FileSystem::show(filePath(), tellingFailure(this, &MediaItem::showFailed),
                               tellingLateness(this, &MediaItem::showLate));
    });
}

void MediaItem::lookAtFile(std::function<void(const FileLook&)> then)
{
    // The path is copied in, so that the work never touches the item.
    Base::BlockingWork::run([path = filePath()] {
        const QFileInfo file(path);
        return FileLook{.exists = file.exists(), .size = file.size()};
    }).then(this, std::move(then));
}

void MediaItem::showInBrowser() const
{
    // The address comes from the network.
    Feedback::openLink(url());
}

void MediaItem::copyUrl() const
{
    QGuiApplication::clipboard()->setText(url());
}

void MediaItem::copyCaption() const
{
    QGuiApplication::clipboard()->setText(caption());
}

// Does not look at the file, so the path of one that is gone can be copied too.
void MediaItem::copyFilePath() const
{
    QGuiApplication::clipboard()->setText(filePath());
}

} // namespace SubscriptionDownloader::ViewModel
