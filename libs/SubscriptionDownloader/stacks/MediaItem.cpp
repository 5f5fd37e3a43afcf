#include <SubscriptionDownloader/stacks/MediaItem.h>

#include <Base/system/FileSystem.h>
#include <Base/text/Transform.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QUrl>

namespace SubscriptionDownloader::ViewModel {

QString MediaItem::fileSize() const
{
    const QFileInfo file(filePath());
    return file.exists() ? Base::Transform::storageSizeToString(file.size()) : QString();
}

QString MediaItem::imagePath() const
{
    return image() ? QUrl::fromLocalFile(filePath()).toString() : QString();
}

void MediaItem::view()
{
    setUnwatched(false);
    const bool gone = !QFileInfo::exists(filePath());
    if ((gone || !isAsSaved()) && fetchAgain())
        return emit fileGone(true);
    if (gone)
        return emit fileGone(false);
    const QPointer item(this);
    Base::FileSystem::open(
        filePath(),
        [item](bool opened) {
            if (!opened && item)
                emit item->openFailed();
        },
        [item] {
            if (item)
                emit item->openLate();
        });
}

void MediaItem::show()
{
    setUnwatched(false);
    if (!QFileInfo::exists(filePath()))
        return emit fileGone(false);
    const QPointer item(this);
    Base::FileSystem::show(
        filePath(),
        [item](bool shown) {
            if (!shown && item)
                emit item->showFailed();
        },
        [item] {
            if (item)
                emit item->showLate();
        });
}

void MediaItem::showInBrowser() const
{
    // The address comes from the network: only a web page may be opened.
    const QUrl address(url());
    if (address.scheme() == "https" || address.scheme() == "http")
        QDesktopServices::openUrl(address);
}

void MediaItem::copyUrl() const
{
    QGuiApplication::clipboard()->setText(url());
}

void MediaItem::copyCaption() const
{
    QGuiApplication::clipboard()->setText(caption());
}

void MediaItem::copyFilePath() const
{
    QGuiApplication::clipboard()->setText(filePath());
}

} // namespace SubscriptionDownloader::ViewModel
