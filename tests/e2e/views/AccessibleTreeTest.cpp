/*
 * Walks one window through its menus, dialogs, stacks, notices and settings pages, and at its
 * stops has the accessible tree read for the words expected there. It is a single long test over
 * shared state: a part opens something, waits until its item exists, checks it, and closes it
 * again so that the next part's keys reach the right place. The order therefore matters. Notices
 * pushed in one step are read again later in the list of notifications, and stacks filled for one
 * part are emptied before another uses them.
 */
#include "ViewsTest.h"

#include <Notification/Center.h>

#include <support/Wait.h>
#include <support/qt/Qml.h>

#include <QAccessible>
#include <QQuickItem>
#include <QTest>

namespace views {
namespace {

TEST_F(ViewsTest, TheAccessibleTreeOfTheWindowAndOfEachDialogNamesEveryControlAndTellsItsState)
{
    show();
    stage("addSomeStacks");
    stack(0)->setProperty("limited", true);
    // Tiles without a caption: the account's picture and a photo.
    for (const MediaKind type : {MediaKind::Photo, MediaKind::Avatar})
        stage("addItem", QVariant::fromValue(stack(0)), QVariantMap{{"mediaType", int(type)}, {"author", "dance.crew"}},
              0);
    settle();
    // Settles before reading, so that callers can check straight after a key or a click. `place`
    // names the stop; `said` lists the texts expected there, and may stay empty.
    const auto check = [&](const QString& place, const QStringList& said = {}) {
        settle();
        expectScreenReaderReads(view, place, said);
    };

    check("main", {"dance.crew", "Download"});
    // Each menu of the bar, from F10 on by Right.
    key(Qt::Key_F10);
    // Right is pressed after "help" as well, so the Escape below closes whichever menu that last
    // step leads to. The assertion on openMenu() then stops the test if one stayed open and would
    // take the next keys.
    for (const char* menu : {"file", "edit", "download", "view", "tools", "help"}) {
        check(QString("menu-") + menu);
        key(Qt::Key_Right);
    }
    key(Qt::Key_Escape);
    ASSERT_EQ(openMenu(), -1);
    // About, a window of its own.
    bool aboutRead = false;
    // Set up before the entry is clicked, since the window is read and closed from inside this
    // callback. It has a view, and so a tree, of its own, which `check` would not read.
    onWindow("about", [&](QQuickView& about) {
        expectScreenReaderReads(about, "about", {"Pelmora", "Version 26.0.0.1090"});
        aboutRead = true;
        QTest::keyClick(&about, Qt::Key_Escape);
    });
    // Counted from zero: 5 is "help", the sixth of the menus above.
    support::call(*menu(5), "open");
    ASSERT_TRUE(support::waitUntil([&] { return item("aboutEntry") != nullptr; }));
    click("aboutEntry");
    // `aboutRead` shows that the callback ran at all; the active main window shows that the keys
    // that follow go there again.
    ASSERT_TRUE(support::waitUntil([&] { return aboutRead && view.isActive(); }));
    click("stackMore");
    ASSERT_TRUE(item("stackRemove"));
    key(Qt::Key_Down);
    check("stack-menu", {"Remove"});
    key(Qt::Key_Escape);
    key(Qt::Key_Delete);
    support::call(*inView("actions"), "removeAllSubscriptions");
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxAccept") != nullptr; }));
    // The expected text is taken from the box itself, so this compares what is read out with what
    // is shown, whatever the wording.
    check("question", {messageBoxText()});
    key(Qt::Key_Escape);
    // As Delete on a stack asks, naming it.
    ASSERT_TRUE(item("mediaStack"));
    QMetaObject::invokeMethod(item("mediaStack"), "askToRemove");
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    check("stack-question", {"Remove the subscription \"dance.crew\"?"});
    key(Qt::Key_Escape);

    openDownloadOptions();
    for (int step = 0; step < 3; ++step)
        key(Qt::Key_Space);
    check("options");
    key(Qt::Key_Escape);

    click("stackDetails");
    ASSERT_TRUE(item("details"));
    check("details", {"dance.crew", "Avatar of dance.crew", "Photo"});
    // Its menu, as a click of the right button beside the posts opens it.
    auto* const posts = item("details")->property("grid").value<QQuickItem*>();
    // Null if the property is missing or holds something other than an item.
    ASSERT_TRUE(posts);
    // The call is looked up by name and argument types, so the zeros have to be passed as qreal:
    // as int they would ask for another signature.
    QMetaObject::invokeMethod(item("details"), "contextMenuRequested", Q_ARG(QQuickItem*, posts), Q_ARG(qreal, 0),
                              Q_ARG(qreal, 0));
    check("details-menu", {"Show in Folder"});
    // One Escape for the menu, the next for the details beneath it.
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);

    // The fixed stacks, as a removal of watermarks goes, and their menus; the copies without a watermark in detail.
    for (QObject* const fixed : {watermarkFreeStack(), singleStack()})
        stage("addItem", QVariant::fromValue(fixed), QVariantMap{{"caption", "Beach day"}, {"author", "dance.crew"}},
              -1);
    // Set before the details open, where it has to be read as "Removing...", and taken back before
    // the stack is cleared.
    watermarkFreeStack()->setProperty("isRemoveInProgress", true);
    ASSERT_TRUE(support::waitUntil([&] { return item("watermarkFreeStack") && item("singleMediaStack"); }));
    check("watermark-removal", {"Videos Without Watermark"});
    for (const char* stack : {"watermarkFreeStack", "singleMediaStack"}) {
        // The menu key goes to the item with the focus, so each stack gets it first.
        item(stack)->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Menu);
        check(QString(stack) + "-menu", {"Show Details"});
        key(Qt::Key_Escape);
    }
    QMetaObject::invokeMethod(item("watermarkFreeStack"), "detailsRequested");
    ASSERT_TRUE(support::waitUntil([&] { return item("singleMediaDetails") != nullptr; }));
    check("watermark-details", {"Videos Without Watermark", "Beach day", "Removing..."});
    key(Qt::Key_Escape);
    ASSERT_TRUE(support::waitUntil([&] { return !item("singleMediaDetails"); }));
    watermarkFreeStack()->setProperty("isRemoveInProgress", false);
    support::call(*watermarkFreeStack(), "clear");
    support::call(*singleStack(), "clear");

    click("controlPanelButton");
    check("control-panel");
    key(Qt::Key_Escape);
    Notification::Center::instance()->pushNotification(
        {.title = "Failed to remove watermark", .description = "\u2068clip.mp4\u2069 is <b>not</b> a video"});
    // Neither the invisible isolates around the file name nor the bold tags may be read out: the
    // description pushed above has both, the text expected here has neither.
    check("notice", {"Failed to remove watermark", "clip.mp4 is not a video"});
    // A notice that appears is an alert, which a screen reader reads out as it comes.
    const auto alerts = [&] {
        QStringList names;
        QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(&view)};
        while (!pending.isEmpty()) {
            QAccessibleInterface* const node = pending.takeFirst();
            // Skips the children too, as they are only queued further down: an alert inside a
            // hidden part does not count.
            if (node->state().invisible)
                continue;
            if (node->role() == QAccessible::AlertMessage)
                names << node->text(QAccessible::Name);
            for (int index = 0; index < node->childCount(); ++index)
                pending << node->child(index);
        }
        return names;
    };
    EXPECT_THAT(alerts(), testing::Contains("Failed to remove watermark"));
    // A notice with both its buttons.
    {
        Notification::NotificationData buttons{.title = "Done", .description = "dance.crew is on your disk"};
        buttons.firstAction = std::make_unique<Notification::Action>(
            "Show in folder", [] {}, true);
        buttons.secondAction = std::make_unique<Notification::Action>(
            "Later", [] {}, true);
        // Moved in together with its actions, so `buttons` is not to be used after this; the block
        // ends its life here.
        Notification::Center::instance()->pushNotification(std::move(buttons));
    }
    check("notice-with-buttons", {"Done", "Show in folder", "Later"});
    // A notice whose text runs over two lines: both are read, apart.
    Notification::Center::instance()->pushNotification(
        {.title = "Proxy refused", .description = "The proxy refused the connection.<br>Check its settings."});
    // The line break has to become a space, or the sentences would run together as
    // "connection.Check".
    check("notice-with-a-second-line", {"Proxy refused", "The proxy refused the connection. Check its settings."});
    click("notificationsButton");
    // Reads back notices pushed above, the title from the first and the button from the second, so
    // they are cleared only afterwards.
    check("notifications", {"Failed to remove watermark", "Just now", "Show in folder"});
    key(Qt::Key_Escape);
    Notification::Center::instance()->clearNotifications();

    key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(item("singleMediaQuery"));
    check("single-video");
    key(Qt::Key_Escape);
    // The preview of a single post, as its download goes.
    singleStack()->setProperty("state", SingleMediaStack::InfoReceivingState);
    addSinglePost({{"caption", "Sunset over the bay"}, {"author", "dance.crew"}});
    ASSERT_TRUE(support::waitUntil([&] { return item("singleMediaPreview") != nullptr; }));
    check("single-video-preview", {"Sunset over the bay"});
    singleStack()->setProperty("state", SingleMediaStack::DoneState);
    // The button comes with the done state; waiting for it keeps the next check from reading the
    // preview as it was during the download.
    ASSERT_TRUE(support::waitUntil([&] { return item("previewShowInFolder") != nullptr; }));
    check("single-video-done", {"Sunset over the bay"});
    key(Qt::Key_Escape);
    ASSERT_TRUE(support::waitUntil([&] { return !item("singleMediaPreview"); }));

    // The news viewer, over the control panel, with a slide that has a button.
    click("controlPanelButton");
    auto* const viewer = view.contentItem()->findChild<QObject*>("storyViewer");
    ASSERT_TRUE(viewer);
    showNews(viewer, "");
    check("news-viewer", {"Spring", "Welcome", "Tell Me More"});
    key(Qt::Key_Escape);
    // Waits for the viewer to close before the second Escape, which is meant for the control panel
    // under it.
    ASSERT_TRUE(support::waitUntil([&] { return !viewer->property("opened").toBool(); }));
    key(Qt::Key_Escape);
    ASSERT_TRUE(support::waitUntil([&] { return !item("controlPanelView"); }));

    // The secret typed on the proxy page is nowhere in the tree.
    eachSettingsPage([&](const QString& page) {
        if (page == "proxy") {
            // Typed before this page is checked, so that it is read with the field filled.
            click("proxyPasswordField");
            type("s3cret-pass");
        }
        check("settings-" + page);
    });
    click("settingsTabProxy");
    // Turns accessibility on even with no screen reader attached, before the tree is asked for
    // directly.
    QAccessible::setActive(true);
    const QStringList texts = accessibleTexts(QAccessible::queryAccessibleInterface(&view));
    // Searches for the beginning of the typed text, so that even a part of it read out fails the
    // test.
    EXPECT_FALSE(texts.join('|').contains("s3cret")) << texts.join('|').toStdString();
    // Without this, a tree that lacked the field altogether would pass the check above.
    EXPECT_THAT(texts, testing::Contains("Password"));
    key(Qt::Key_Escape);
}

} // namespace
} // namespace views
