/*
 * Turns the facts that a script names into a library item with a real file, and wraps that in the
 * product's view model. The names are checked first, then the facts are filled in with defaults,
 * and the finished item is handed to its owner.
 */
#include "MediaItemMaker.h"
#include "LibraryItemStandIn.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QSet>

namespace views {
namespace {

using corvane::dravelin::MediaSourceType;
using corvane::dravelin::MediaType;

// The names that `make` accepts; a fact read in `factsOf` or `make` has to be listed here too, or
// scripts can't give it.
const QSet<QString> factNames{"caption",
                              "author",
                              "mediaType",
                              "source",
                              "unwatched",
                              "postingTime",
                              "indexOfMediaInPublication",
                              "countOfMediaInPublication",
                              "cover",
                              "fetchesAgain"};

/// When the stand-ins' posts were posted, unless the test says otherwise.
const QDateTime postedAt(QDate(2026, 4, 12), QTime(14, 5));

/// A file of a few bytes in the test's home, which the desktop can open and show.
std::string madeFile(const QString& name)
{
    const QString folder = QDir::home().filePath("Videos/Pelmora");
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write("media") < 0)
        throw std::runtime_error("cannot write " + file.fileName().toStdString());
    return file.fileName().toStdString();
}

LibraryItemStandIn::Facts factsOf(const QVariantMap& given, int number)
{
    LibraryItemStandIn::Facts facts;
    // Enum values come from the script as plain integers, and a missing one falls back to a video
    // from the feed.
    facts.type = MediaType(given.value("mediaType", int(MediaType::Video)).toInt());
    facts.source = MediaSourceType(given.value("source", int(MediaSourceType::Feed)).toInt());
    const bool picture = facts.type == MediaType::Photo || facts.type == MediaType::Avatar;
    facts.filePath = madeFile(QString("%1.%2").arg(number).arg(picture ? "jpg" : "mp4"));
    facts.coverFilePath = given.value("cover").toString().toStdString();
    facts.author = given.value("author").toString().toStdString();
    // The number makes each link unique: item 1 gets the file 1.mp4, or 1.jpg for a picture, and a
    // link that ends in 7300000000000000001.
    facts.url = "https://www.tiktok.com/@" + facts.author + "/video/" + std::to_string(7300000000000000000 + number);
    facts.caption = given.value("caption").toString().toStdString();
    facts.postingDate = given.value("postingTime", postedAt).toDateTime().toSecsSinceEpoch();
    facts.indexInPost = given.value("indexOfMediaInPublication", 0).toULongLong();
    facts.countInPost = given.value("countOfMediaInPublication", 1).toULongLong();
    return facts;
}

} // namespace

Dravelin::ViewModel::MediaItem* MediaItemMaker::make(QObject* owner, const QVariantMap& facts)
{
    // Checked before anything is made, so a misspelt name leaves no file behind and uses up no
    // number.
    for (const QString& name : facts.keys()) {
        if (!factNames.contains(name)) {
            qmlEngine(this)->throwError(QString("an item has no fact \"%1\"").arg(name));
            return nullptr;
        }
    }
    auto media = std::make_shared<LibraryItemStandIn>(factsOf(facts, ++m_made));
    using Dravelin::ViewModel::MediaItem;
    // Has to come before the next line, which moves `media` away and leaves it null.
    MediaItem::storeUnwatched(*media, facts.value("unwatched", false).toBool());
    auto* const item = new MediaItem(std::move(media));
    item->setParent(owner);
    // Its owner decides how long it lives, not the script that asked for it.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    if (facts.value("fetchesAgain", false).toBool())
        item->setFetchAgain([] { return true; });
    return item;
}

} // namespace views
