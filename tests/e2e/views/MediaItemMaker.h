#pragma once

#include <Dravelin/stacks/MediaItem.h>

#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace views {

/// Makes the posts that the stage puts in the stacks' lists: the product's own view model of an item, over an item
/// of the library that the test describes (`LibraryItemStandIn`), so that what the window asks of a post, to open it,
/// show it or copy its link, is done as the program does it, and reaches the test's desktop.
class MediaItemMaker : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    /// An item that `owner` owns, with the facts given by their names, each optional: "caption", "author",
    /// "mediaType" and "source" (the core's `MediaType` and `MediaSourceType`), "unwatched", "postingTime",
    /// "indexOfMediaInPublication" (counted from 0), "countOfMediaInPublication", "cover" (a picture's path) and
    /// "fetchesAgain" (whether its stack fetches a file that is gone again). Its file, of a few bytes, is made in the
    /// test's home. A name of no fact is the script's error.
    Q_INVOKABLE Dravelin::ViewModel::MediaItem* make(QObject* owner, const QVariantMap& facts);

private:
    /// Tells the items' files apart.
    int m_made = 0;
};

} // namespace views
