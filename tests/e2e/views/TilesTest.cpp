#include "../ProgramTest.h"
#include "ViewsTest.h"

#include <Dravelin/stacks/MediaItem.h>

#include <support/Wait.h>

#include <algorithm>
#include <map>

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QQuickItem>
#include <QTest>

namespace views {
namespace {

/// The shown items below `root`, itself left out, in the order of a walk through each item's children.
QList<QQuickItem*> shownBelow(QQuickItem* root)
{
    QList<QQuickItem*> found;
    QList<QQuickItem*> pending = root->childItems();
    while (!pending.isEmpty()) {
        QQuickItem* const item = pending.takeFirst();
        if (!item->isVisible())
            continue;
        found << item;
        pending << item->childItems();
    }
    return found;
}

/// The folder of the item's file, which Show in Folder opens.
QString folderOf(const QObject* item)
{
    return QFileInfo(item->property("filePath").toString()).path();
}

/// `items` in the order in which they stand in the window: by rows from the top, each row from the left.
QList<QQuickItem*> inPlaceOrder(QList<QQuickItem*> items)
{
    std::ranges::sort(items, {}, [](const QQuickItem* item) {
        const QPointF place = item->mapToScene({});
        return std::pair(place.y(), place.x());
    });
    return items;
}

TEST_F(ViewsTest, ATileShowsTheBadgesOfWhatItIsAndOnHoverItsTimeCaptionAndButtons)
{
    show();
    resizeTo({1280, 800});
    {
        QObject* const badged = stage("makeStack", QVariantMap{{"title", "badges"}}).value<QObject*>();
        mediaOf(badged)->setProperty("sortMode", MediaSortMode::ByPostingDate);
        const QVariantMap extras[] = {
            {{"mediaType", int(MediaKind::Avatar)}, {"source", int(MediaSourceType::None)}},
            {{"mediaType", int(MediaKind::Photo)}, {"indexOfMediaInPublication", 1}, {"countOfMediaInPublication", 3}},
            {{"source", int(MediaSourceType::Liked)}},
            {{"source", int(MediaSourceType::Favorites)}, {"unwatched", true}},
            {},
        };
        for (QVariantMap extra : extras) {
            extra["caption"] = QString("Clip %1").arg(mediaOf(badged)->property("count").toInt());
            stage("addItem", QVariant::fromValue(badged), extra, -1);
        }
        support::call(*listFilter(), "append", {QVariantMap{{"object", QVariant::fromValue(badged)}}});
    }
    settle();
    // The tiles from left to right.
    const auto tiles = [&] { return inPlaceOrder(visibleItems("mediaItem")); };
    // Each tile's badges, top row first, as a screen reader names them.
    const auto badges = [&] {
        QStringList all;
        for (QQuickItem* const tile : tiles()) {
            QList<QQuickItem*> found;
            for (QQuickItem* const item : shownBelow(tile))
                if (QString(item->metaObject()->className()).startsWith("Badge_QMLTYPE"))
                    found << item;
            QStringList names;
            for (const QQuickItem* const badge : inPlaceOrder(found)) {
                const QString text = badge->property("text").toString();
                names << (text.isEmpty() ? badge->property("iconName").toString() : text);
            }
            all << names.join(", ");
        }
        return all;
    };
    ASSERT_EQ(tiles().size(), 5);
    EXPECT_EQ(badges(), (QStringList{"Avatar", "Photo, 2 of 3", "Liked", "Favorite, New", ""}));
    shoot("tile-badges");
    // They follow the item's mark and the stack's order.
    clip(0, 3)->setProperty("unwatched", false);
    clip(0, 4)->setProperty("unwatched", true);
    mediaOf(stack(0))->setProperty("sortMode", MediaSortMode::ByRecordingDate);
    settle();
    EXPECT_EQ(badges(), (QStringList{"Avatar", "Photo", "Liked", "Favorite", "New"}));

    // The pointer over a tile shows its time, its caption and its buttons, which work; away from it, they go.
    const auto shownTexts = [&](QQuickItem* tile) {
        QStringList texts;
        for (QQuickItem* const item : shownBelow(tile))
            if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
                texts << item->property("text").toString();
        return texts;
    };
    QQuickItem* const last = tiles().value(4);
    EXPECT_THAT(shownTexts(last), testing::Not(testing::Contains("Clip 4")));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QTest::mouseMove(&view, last->mapToScene(last->boundingRect().center()).toPoint());
        settle();
        const QStringList texts = shownTexts(last);
        EXPECT_THAT(texts, testing::Contains("Clip 4"));
        shoot("tile-hovered");
        // In the locale's short form, with the year in full.
        EXPECT_TRUE(std::ranges::any_of(texts, [](const QString& text) { return text == "4/12/2026 2:05 PM"; }))
            << texts.join(" | ").toStdString();
        click("mediaShowInFolder");
        // Shown by the desktop's opener, as the views' desktop has no file manager.
        EXPECT_TRUE(support::waitUntil([&] { return openings(folderOf(clip(0, 4))) == round + 1; }));
        EXPECT_TRUE(item("mediaMore"));
        QTest::mouseMove(&view, QPoint(5, view.height() - 5));
        settle();
        EXPECT_FALSE(item("mediaShowInFolder"));
        EXPECT_THAT(shownTexts(last), testing::Not(testing::Contains("Clip 4")));
    }
}

TEST_F(ViewsTest, AStackScrolledIntoViewShowsItsOwnTitleAndTilesAndTheMenuOfAStackScrolledAwayCloses)
{
    show();
    resizeTo({1280, 800});
    for (int index = 0; index < 30; ++index) {
        const QString title = QString("stack %1").arg(index);
        QVariantList clips;
        for (int clip = 0; clip < 3; ++clip)
            clips << QVariantMap{{"caption", QString("%1 clip %2").arg(title).arg(clip)}};
        stage("addStack", QVariantMap{{"title", title}}, clips);
    }
    settle();
    const auto stacks = [&] { return inPlaceOrder(visibleItems("mediaStack")); };
    // Every stack on the screen shows its own title and tiles, and no other stack's.
    const auto expectOwnContent = [&](const char* where) {
        SCOPED_TRACE(where);
        ASSERT_FALSE(stacks().isEmpty());
        for (QQuickItem* const stack : stacks()) {
            const QString title = stack->property("viewModel").value<QObject*>()->property("title").toString();
            QStringList titles;
            QStringList captions;
            for (QQuickItem* const item : shownBelow(stack)) {
                if (item->objectName() == "stackTitle")
                    titles << item->property("text").toString();
                else if (item->objectName() == "mediaItem")
                    captions << item->property("viewModel").value<QObject*>()->property("caption").toString();
            }
            EXPECT_EQ(titles, QStringList{title});
            ASSERT_FALSE(captions.isEmpty()) << title.toStdString();
            for (const QString& caption : captions)
                EXPECT_TRUE(caption.startsWith(title + " clip"))
                    << caption.toStdString() << " in " << title.toStdString();
        }
    };
    expectOwnContent("at the top");

    // As the wheel scrolls, which leaves the list's current stack, the first, where it is.
    auto* const list = view.rootObject()->findChild<QQuickItem*>("stackList");
    ASSERT_TRUE(list);
    const auto scrollTo = [&](qreal share) {
        list->setProperty("contentY", list->property("contentHeight").toReal() * share);
        settle();
    };
    // The part of that name of the second stack, which stands where it did at the top, or the stack itself.
    const auto secondStacks = [&](const QString& name) -> QQuickItem* {
        QList<QQuickItem*> parts = shownBelow(stacks().value(1));
        parts.prepend(stacks().value(1));
        const auto part = std::ranges::find(parts, name, &QObject::objectName);
        return part == parts.end() ? nullptr : *part;
    };
    QQuickItem* const more = secondStacks("stackMore");
    ASSERT_TRUE(more);
    QTest::mouseClick(&view, Qt::LeftButton, {}, more->mapToScene(more->boundingRect().center()).toPoint());
    settle();
    ASSERT_TRUE(item("stackRemove"));
    scrollTo(0.5);
    EXPECT_FALSE(item("stackRemove")) << "the menu of a stack scrolled away stays open";
    expectOwnContent("further down");

    // The keyboard on a stack, one of its buttons or one of its tiles stays with the list when the stack scrolls
    // away, as when it is deleted.
    for (const QString holder : {"mediaStack", "stackMore", "mediaItem"}) {
        SCOPED_TRACE(holder.toStdString());
        scrollTo(0);
        QQuickItem* const part = secondStacks(holder);
        ASSERT_TRUE(part);
        part->forceActiveFocus(Qt::TabFocusReason);
        settle();
        ASSERT_EQ(focusedName(), holder);
        scrollTo(0.5);
        EXPECT_EQ(focusedName(), "stackList");
    }
    support::call(*part("stackListViewModel"), "viewStackRequested", {0});
    settle();
    expectOwnContent("back at the top");
}

TEST_F(ViewsTest, AStackWithoutMediaSaysWhetherItIsLookingForSome)
{
    show();
    resizeTo({1280, 800});
    addStack("empty", 0);
    settle();
    const auto shownTexts = [&] {
        QStringList texts;
        if (QQuickItem* const stack = item("mediaStack"))
            for (QQuickItem* const item : shownBelow(stack))
                if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
                    texts << item->property("text").toString();
        return texts;
    };
    EXPECT_THAT(shownTexts(), testing::Contains("Nothing has been downloaded yet"));
    shoot("stack-empty");
    // Waiting for its turn, it says so once, in its header: it looks for nothing yet. Paused before its end, it says
    // that, and no date of an update that did not complete.
    stack(0)->setProperty("state", MediaStack::WaitingState);
    settle();
    EXPECT_THAT(shownTexts(), testing::Contains("Waiting for its turn"));
    EXPECT_THAT(shownTexts(), testing::Not(testing::Contains("Looking for media...")));
    // With its place in line, once the list has given it one.
    stack(0)->setProperty("placeInLine", 1234);
    settle();
    EXPECT_THAT(shownTexts(), testing::Contains("Waiting for its turn, number 1,234 in line"));
    shoot("stack-waiting");
    stack(0)->setProperty("placeInLine", 0);
    stack(0)->setProperty("state", MediaStack::DoneState);
    stack(0)->setProperty("paused", true);
    settle();
    EXPECT_THAT(shownTexts(), testing::Contains("Paused"));
    shoot("stack-paused");
    stack(0)->setProperty("paused", false);
    stack(0)->setProperty("state", MediaStack::ReceivingState);
    settle();
    EXPECT_THAT(shownTexts(), testing::Contains("Looking for media..."));
    EXPECT_THAT(shownTexts(), testing::Not(testing::Contains("Nothing has been downloaded yet")));
    shoot("stack-empty-receiving");

    // The first post that comes in takes the place of the words.
    stage("addItem", QVariant::fromValue(stack(0)), QVariantMap{{"caption", "First"}}, -1);
    settle();
    EXPECT_TRUE(item("mediaItem"));
    EXPECT_THAT(shownTexts(), testing::Not(testing::Contains("Looking for media...")));
    // And a stack that is emptied says so again.
    support::call(*mediaOf(stack(0)), "clear");
    settle();
    EXPECT_THAT(shownTexts(), testing::Contains("Looking for media..."));
}

TEST_F(ViewsTest, AClipThatCannotBeOpenedIsSaidSoWithItsFolderThenItsPathAndAGoneOneAsGone)
{
    show();
    stage("addSomeStacks");
    settle();
    auto& clip = *qobject_cast<MediaItem*>(this->clip(0, 0));
    const QString path = clip.filePath();
    const auto messageTitled = [&](const QString& title) {
        return support::waitUntil(
            [&] { return item("messageBoxTitle") && item("messageBoxTitle")->property("text") == title; });
    };
    const auto copiedPath = [&] { return QGuiApplication::clipboard()->text(); };

    // A desktop whose opener finds no program for the file, nor for its folder: the folder is offered, then the path.
    e2e::recordCalls("xdg-open", 3);
    clip.view();
    ASSERT_TRUE(messageTitled("Can't open file"));
    settle();
    shoot("open-failed");
    click("messageBoxAccept");
    ASSERT_TRUE(messageTitled("Can't show the folder"));
    settle();
    EXPECT_EQ(openings(QFileInfo(path).path()), 1);
    EXPECT_EQ(item("messageBoxText")->property("text").toString(),
              "No file manager on this computer could show \u2068" + path + "\u2069.");
    shoot("show-failed");
    EXPECT_EQ(item("messageBoxAccept")->property("text").toString(), "Copy Path");
    click("messageBoxAccept");
    EXPECT_EQ(copiedPath(), path);
    EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));

    // An opener that has not answered in a while is told, for the file and for its folder, with the path to copy.
    // The desktop's patience with its opener is ten seconds: its lateness is told here as the item tells it.
    for (const auto& [late, title] : {std::pair{&MediaItem::openLate, "The file has not opened yet"},
                                      std::pair{&MediaItem::showLate, "The folder has not opened yet"}}) {
        SCOPED_TRACE(title);
        QGuiApplication::clipboard()->clear();
        emit(clip.*late)();
        ASSERT_TRUE(messageTitled(title));
        settle();
        EXPECT_THAT(item("messageBoxText")->property("text").toString().toStdString(),
                    testing::HasSubstr(("\u2068" + path + "\u2069").toStdString()));
        shoot(QString("open-late-%1").arg(late == &MediaItem::openLate ? "file" : "folder"));
        click("messageBoxAccept");
        EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
        EXPECT_EQ(copiedPath(), path);
    }

    // A file that is gone is told as such, and how each kind of item has it again, or that it is being fetched again.
    using Recovery = MediaItem::Recovery;
    const std::map<Recovery, std::pair<MediaSourceType, QString>> kinds = {
        {Recovery::PasteLinkRecovery, {MediaSourceType::SingleMedia, " Paste the post's link to download it again."}},
        {Recovery::OpenRecovery, {MediaSourceType::Feed, " Open it to download it again into its place."}},
        {Recovery::RemoveWatermarkRecovery,
         {MediaSourceType::WithoutWatermark, " Remove the watermark from its video again to make a new copy."}},
        {Recovery::NoRecovery, {MediaSourceType::None, ""}},
    };
    const QMetaEnum recoveries = QMetaEnum::fromType<Recovery>();
    for (int index = 0; index < recoveries.keyCount(); ++index) {
        const auto recovery = static_cast<Recovery>(recoveries.value(index));
        ASSERT_TRUE(kinds.contains(recovery)) << recoveries.key(index) << " has no kind of item to check";
        const auto& [source, advice] = kinds.at(recovery);
        for (const bool fetchingAgain : {false, true}) {
            const std::string name = std::string(recoveries.key(index)) + (fetchingAgain ? ", fetching again" : "");
            SCOPED_TRACE(name);
            auto* const gone =
                qobject_cast<MediaItem*>(stage("addItem", QVariant::fromValue(stack(0)),
                                               QVariantMap{{"source", int(source)}, {"fetchesAgain", fetchingAgain}}, 0)
                                             .value<QObject*>());
            ASSERT_EQ(gone->recovery(), recovery);
            settle();
            ASSERT_TRUE(QFile::remove(gone->filePath()));
            gone->view();
            ASSERT_TRUE(messageTitled("File not found"));
            settle();
            const QString shown = "\u2068" + gone->filePath() + "\u2069";
            EXPECT_EQ(item("messageBoxText")->property("text").toString(),
                      fetchingAgain ? shown + " is no longer there as it was saved: it was moved, deleted or changed. "
                                              "It is being downloaded again."
                                    : shown + " is no longer there: it was moved or deleted." + advice);
            shoot(QString::fromStdString("file-gone-" + name).replace(", ", "-").replace(' ', '-'));
            click("messageBoxButton");
            EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
        }
    }
}

TEST_F(ViewsTest, TheTilesOfAStackAndOfItsDetailsAreOneTabStopThatTheArrowsMoveThrough)
{
    show();
    stage("addSomeStacks");
    settle();
    const auto focusedCaption = [&] {
        const QQuickItem* const focused = view.activeFocusItem();
        const auto* const item = focused ? focused->property("viewModel").value<QObject*>() : nullptr;
        return focused && focused->objectName() == "mediaItem" && item ? item->property("caption").toString()
                                                                       : QString();
    };
    const auto tabToATile = [&] {
        for (int step = 0; step < 20 && focusedCaption().isEmpty(); ++step)
            key(Qt::Key_Tab);
        return focusedCaption();
    };
    const auto viewed = [&](int index) {
        return support::waitUntil([&] { return openings(clip(0, index)->property("filePath").toString()) == 1; });
    };

    // After the stack's buttons, the row's first tile, with its ring showing.
    EXPECT_EQ(tabToATile(), "Clip 0 #fun");
    EXPECT_TRUE(item("mediaFocusRing"));
    shoot("tile-focused");
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(focusedCaption(), "Clip 2 #fun");
    key(Qt::Key_Return);
    EXPECT_TRUE(viewed(2));
    // Its menu by either key, and the keyboard back on the tile once the menu has closed.
    for (const auto& [pressed, modifiers] :
         {std::pair{Qt::Key_F10, Qt::ShiftModifier}, {Qt::Key_Menu, Qt::NoModifier}}) {
        key(pressed, modifiers);
        ASSERT_TRUE(item("mediaViewEntry")) << QKeySequence(pressed | modifiers).toString().toStdString();
        shoot("tile-menu");
        key(Qt::Key_Escape);
        EXPECT_FALSE(item("mediaViewEntry"));
        EXPECT_EQ(focusedCaption(), "Clip 2 #fun");
    }
    // Delete on a tile leaves the subscription around it alone.
    key(Qt::Key_Delete);
    EXPECT_FALSE(stack(0)->property("removed").toBool());
    // Tab leaves the row at once, and coming back finds the tile that was current.
    key(Qt::Key_Tab);
    EXPECT_TRUE(focusedCaption().isEmpty());
    key(Qt::Key_Backtab);
    EXPECT_EQ(focusedCaption(), "Clip 2 #fun");

    click("stackDetails");
    ASSERT_TRUE(item("detailsGrid"));
    ASSERT_EQ(tabToATile(), "Clip 0 #fun");
    shoot("details-tile-focused");
    // Down goes to the tile right below, a row on.
    const QPointF first = view.activeFocusItem()->mapToScene({});
    key(Qt::Key_Down);
    ASSERT_NE(focusedCaption(), "");
    const QPointF below = view.activeFocusItem()->mapToScene({});
    EXPECT_EQ(below.x(), first.x());
    EXPECT_GT(below.y(), first.y());
    const int columns = focusedCaption().split(' ').value(1).toInt();
    EXPECT_GT(columns, 1);
    key(Qt::Key_Right);
    EXPECT_EQ(focusedCaption(), QString("Clip %1 #fun").arg(columns + 1));
    key(Qt::Key_Return);
    EXPECT_TRUE(viewed(columns + 1));
    key(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(item("mediaViewEntry"));
    key(Qt::Key_Escape);
    EXPECT_EQ(focusedCaption(), QString("Clip %1 #fun").arg(columns + 1));
}

TEST_F(ViewsTest, ARowWhoseListWasSetAgainBeforeItsFirstTileIsStillATabStop)
{
    show();
    // As a new subscription does: no list until the core has the subscription, then its list, given again when the
    // subscription is set up, and only then the tiles.
    stage("addStack",
          QVariantMap{{"title", "fresh"},
                      {"stackType", StackType::User},
                      {"state", MediaStack::ReceivingState},
                      {"stackInitialized", false}},
          QVariantList());
    settle();
    stack(0)->setProperty("stackInitialized", true);
    settle();
    stage("giveNewMediaList", QVariant::fromValue(stack(0)));
    settle();
    for (const char* caption : {"Clip 0", "Clip 1"})
        stage("addItem", QVariant::fromValue(stack(0)), QVariantMap{{"caption", caption}, {"author", "fresh"}}, -1);
    settle();

    const auto tabReachesATile = [&] {
        for (int step = 0; step < 20; ++step) {
            key(Qt::Key_Tab);
            if (view.activeFocusItem() && view.activeFocusItem()->objectName() == "mediaItem")
                return true;
        }
        return false;
    };
    EXPECT_TRUE(tabReachesATile()) << "Tab never reaches the row of tiles";

    // The same list in the details, given to a grid that was made for it while it was empty.
    support::call(*mediaOf(stack(0)), "clear");
    click("stackDetails");
    ASSERT_TRUE(item("detailsGrid"));
    stage("addItem", QVariant::fromValue(stack(0)), QVariantMap{{"caption", "Clip 2"}, {"author", "fresh"}}, -1);
    settle();
    EXPECT_TRUE(tabReachesATile()) << "Tab never reaches the grid of tiles";
}

} // namespace
} // namespace views
