/*
 * Drives the window with its list of stacks by key presses, mouse events and direct calls, and
 * checks the outcome on screen and in the view models. A test shows the window first, then stages
 * its stacks or posts, and settles before it looks, because items come and go over several turns
 * of the event loop. Items are found by object name and read through their properties, so renaming
 * one in the user interface breaks the tests that look it up. Most tests start from the same four
 * stacks, in the order dance.crew, cooking, night drive, private.one. Two helpers turn the item
 * with the keyboard into the stack around it and that stack's title.
 */
#include "ViewsTest.h"

#include <support/Wait.h>

#include <algorithm>
#include <functional>
#include <optional>

#include <QAccessible>
#include <QMap>
#include <QQuickItem>
#include <QTest>

namespace views {
namespace {

// The entries of calls() are read by position, so the order of the steps matters: 0 is the first
// jump to the author's feed, 1 falls to the test's own way back, 2 is the liked subscription and 3
// the jump from the details. An extra request in between would shift the later ones.
TEST_F(ViewsTest, ATileOrAFixedStackAsksTheWindowForTheAuthorsStackAndForTheRemovalOfAll)
{
    show();
    stage("addSomeStacks");
    // A post of the account "private.one", which has a stack of its feed, in the stack of "dance.crew".
    stage("addItem", QVariant::fromValue(stack(0)), QVariantMap{{"caption", "Guest post"}, {"author", "private.one"}},
          0);
    // Set to something other than All, so that the check further down can see the jump to the
    // author's feed switch the filter back.
    listFilter()->setProperty("filterMode", StackListFilter::Users);
    settle();
    // Opens the menu of the guest's tile with the keyboard, and in it the submenu with the author.
    const auto openAuthorMenu = [&] {
        const QList<QQuickItem*> tiles = visibleItems("mediaItem");
        // The tiles of the stack itself belong to other authors; only the guest post carries
        // "private.one". Without such a tile the search ends at tiles.end(), which must not be
        // dereferenced.
        const auto guest = std::ranges::find_if(
            tiles, [](QQuickItem* tile) { return tile->property("author").toString() == "private.one"; });
        // An ASSERT inside a lambda leaves only the lambda, and works there only because the
        // lambda returns nothing. The test itself goes on, and its next check fails as well.
        ASSERT_NE(guest, tiles.end());
        (*guest)->forceActiveFocus(Qt::TabFocusReason);
        settle();
        key(Qt::Key_Menu);
        // With nothing highlighted yet, Up wraps to the last entry, here the one with the author's
        // submenu, and Right opens that submenu. A new entry at the end of the menu would break
        // this path.
        key(Qt::Key_Up);
        key(Qt::Key_Right);
        ASSERT_TRUE(item("authorFeedEntry")) << "the submenu with the author is not open";
    };
    openAuthorMenu();
    EXPECT_TRUE(item("authorFeedEntry")->property("text").toString().startsWith("Show Author\u2019s Feed"));
    EXPECT_TRUE(item("authorLikedEntry")->property("text").toString().startsWith("Subscribe to Author\u2019s Liked"));
    click("authorFeedEntry");
    // The author's own stack is the last of the four, at row 3. value() gives an empty string
    // where nothing was called, so the comparison fails instead of reading past the end.
    EXPECT_EQ(calls().value(0), "view 3");
    EXPECT_EQ(listFilter()->property("filterMode").toInt(), StackListFilter::All);
    // Back to the stack with the guest's tile.
    support::call(*part("stackListViewModel"), "viewStackRequested", {0});
    settle();
    openAuthorMenu();
    click("authorLikedEntry");
    EXPECT_EQ(calls().value(2), "addLiked private.one subscribe-to-liked-author-stack-list");

    // From the details, the stack in the list takes the place of the details.
    support::call(*inView("actions"), "showDetails", {QVariant::fromValue(stack(0))});
    settle();
    ASSERT_TRUE(item("details"));
    openAuthorMenu();
    click("authorFeedEntry");
    // Both halves are needed: the details must have gone and the list must be there, which does
    // not happen in one step.
    EXPECT_TRUE(support::waitUntil([&] { return !item("details") && item("mediaStacksList"); }));
    EXPECT_EQ(calls().value(3), "view 3");

    // The fixed stacks' menus ask before they remove all that they hold.
    const auto clickEntry = [&](const QString& text) {
        // Walks the item tree breadth first, taking from the front and adding children at the
        // back, and clicks the first visible menu entry with this text. Returning from inside the
        // loop keeps the failure at the end for the case that nothing matched.
        QList<QQuickItem*> pending{view.contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* const entry = pending.takeFirst();
            // QQuickMenuItem is a private class of Qt, so it is recognised by its class name
            // rather than by a cast. The visibility check passes over entries of menus that are
            // closed.
            if (entry->isVisible() && entry->inherits("QQuickMenuItem") && entry->property("text") == text) {
                // mouseClick() takes window coordinates, while the entry's rectangle is in its
                // own, hence the mapping to the scene.
                QTest::mouseClick(&view, Qt::LeftButton, {},
                                  entry->mapToScene(entry->boundingRect().center()).toPoint());
                return settle();
            }
            pending << entry->childItems();
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
    };
    const struct
    {
        const char* stack;
        const char* viewModel;
        const char* entry;
        const char* question;
    } fixedStacks[] = {
        {"singleMediaStack", "singleMediaStackViewModel", "Remove All Single Videos",
         "Are you sure you want to remove all single videos?"},
        {"watermarkFreeStack", "stackWithoutWatermarkViewModel", "Remove All Videos Without Watermark",
         "Remove all videos without watermark?"},
    };
    for (const auto& [stack, viewModel, entry, question] : fixedStacks) {
        SCOPED_TRACE(stack);
        // The last argument says where the item goes: 0 put the guest post into the first stack,
        // -1 puts a whole stack into the list.
        stage("addItem", part("stackListViewModel")->property(viewModel), QVariantMap(), -1);
        settle();
        QQuickItem* const fixed = item(stack);
        ASSERT_TRUE(fixed);
        // The Menu key goes to the item with the keyboard, so the stack has to get it before the
        // key is sent.
        fixed->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Menu);
        clickEntry(entry);
        ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
        EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), question);
        // Escape declines the question, so nothing is removed and the next round starts without a
        // box in the way.
        closeMessageBox(Qt::Key_Escape);
    }
}

// Runs a table of places. For each one it opens the stack's menu, compares all that the menu
// shows, submenus included, and then clicks Show in Folder to see that the request reaches that
// place's own view model.
TEST_F(ViewsTest, EveryStacksMenuHoldsTheEntriesOfItsPlaceAndShowsItsOwnFolder)
{
    show();
    stage("addSomeStacks");
    for (QObject* const stack : {singleStack(), watermarkFreeStack()})
        stage("addItem", stack, QVariantMap(), -1);
    settle();
    const auto shownEntries = [](QObject* menu) {
        QList<QQuickItem*> entries;
        for (int index = 0; index < menu->property("count").toInt(); ++index) {
            // entryOf() may give null for an index. Entries that do not apply to a place are in
            // the menu but hidden, so count alone would say too much.
            QQuickItem* const entry = entryOf(menu, index);
            if (entry && entry->isVisible())
                entries << entry;
        }
        return entries;
    };
    // The entries of an open menu as they are seen: texts, "-" for a separator, a submenu's entries in brackets.
    std::function<QStringList(QObject*)> entriesOf = [&](QObject* menu) {
        QStringList entries;
        for (QQuickItem* const entry : shownEntries(menu)) {
            auto* const subMenu = entry->property("subMenu").value<QObject*>();
            // The separator is tested before the text, since it has none to show. An entry without
            // a submenu gives a null pointer from the property and is listed by its text alone.
            if (entry->inherits("QQuickMenuSeparator")) {
                entries << "-";
            } else if (!subMenu) {
                entries << entry->property("text").toString();
            } else {
                // The entries of a closed submenu are not visible and would be left out, so it is
                // opened for the reading and closed again, which leaves only the outer menu open
                // for what follows. The function calls itself here, which is why it is a
                // std::function and not a plain lambda. The result reads like "More [Copy Link, -,
                // Up the List, Down the List]".
                support::call(*subMenu, "open");
                settle();
                entries << entry->property("text").toString() + " [" + entriesOf(subMenu).join(", ") + "]";
                support::call(*subMenu, "close");
                settle();
            }
        }
        return entries;
    };
    const auto openStackMenu = [&] {
        // Goes on after the first open menu so that a second one is noticed. Null means that no
        // menu is open, which the test also uses to see that a click has closed it.
        QObject* open = nullptr;
        for (QObject* const object : windowObjects()) {
            if (object->inherits("QQuickMenu") && object->property("opened").toBool()) {
                EXPECT_FALSE(open) << "two menus are open";
                open = object;
            }
        }
        return open;
    };
    const auto opensBy = [&](const char* stack) {
        // The returned function runs long after this call has ended, so it holds copies and not
        // references; the name it copies points to a string literal, which lives as long as the
        // program. The item is looked up only when the function runs, because the list may have
        // been left and shown again since the table was built.
        return [=, this] {
            item(stack)->forceActiveFocus(Qt::TabFocusReason);
            key(Qt::Key_Menu);
        };
    };
    const auto opensInDetails = [&](const char* stack, const char* details) {
        return [=, this] {
            support::call(*item(stack), "detailsRequested");
            // The details have another object name for the fixed stacks than for a subscription,
            // so the caller names the one to wait for.
            ASSERT_TRUE(support::waitUntil([&] { return item(details) != nullptr; }));
            settle();
            // The menu of the details is asked for with the grid of posts as its origin, at the
            // grid's top left corner.
            auto* const posts = item(details)->property("grid").value<QQuickItem*>();
            ASSERT_TRUE(posts);
            support::call(*item(details), "contextMenuRequested",
                          {QVariant::fromValue(posts), QVariant(qreal(0)), QVariant(qreal(0))});
            settle();
        };
    };
    QObject* const subscription = stage("stack", 0).value<QObject*>();
    const struct
    {
        const char* place;
        std::function<void()> open;
        QObject* viewModel;
        QStringList entries;
    } places[] = {
        // The stand-ins' stacks are in the user's own order, in which a subscription can be moved.
        {"a subscription in the list",
         opensBy("mediaStack"),
         subscription,
         {"Show Details", "-", "Show in Folder", "Show on TikTok", "-",
          "More [Copy Link, -, Up the List, Down the List]", "-", "Remove"}},
        {"the single videos in the list",
         opensBy("singleMediaStack"),
         singleStack(),
         {"Show Details", "Show in Folder", "-", "Remove All Single Videos"}},
        {"the copies without a watermark in the list",
         opensBy("watermarkFreeStack"),
         watermarkFreeStack(),
         {"Show Details", "Show in Folder", "-", "Remove All Videos Without Watermark"}},
        {"a subscription's details",
         opensInDetails("mediaStack", "details"),
         subscription,
         {"Show in Folder", "Show on TikTok", "-", "Copy Link"}},
        {"the details of the copies without a watermark",
         opensInDetails("watermarkFreeStack", "singleMediaDetails"),
         watermarkFreeStack(),
         {"Show in Folder"}},
    };
    for (const auto& [place, open, viewModel, entries] : places) {
        SCOPED_TRACE(place);
        open();
        QObject* const menu = openStackMenu();
        ASSERT_TRUE(menu);
        // Joined into one string, the two menus stand in full in the message of a failure, and the
        // order of the entries is compared too.
        EXPECT_EQ(entriesOf(menu).join(" | "), entries.join(" | "));
        // Show in Folder reaches the stack that the menu was opened on.
        const int shown = viewModel->property("shows").toInt();
        // Kept in a variable because the iterator found next points into this list and is compared
        // with its end.
        const QList<QQuickItem*> shownNow = shownEntries(menu);
        const auto folder = std::ranges::find_if(
            shownNow, [](QQuickItem* entry) { return entry->property("text") == "Show in Folder"; });
        ASSERT_NE(folder, shownNow.end());
        QTest::mouseClick(&view, Qt::LeftButton, {},
                          (*folder)->mapToScene((*folder)->boundingRect().center()).toPoint());
        settle();
        // Two of the stacks have two rows each in the table and are therefore shown twice, so the
        // count is compared with its value before the click and not with 1.
        EXPECT_EQ(viewModel->property("shows").toInt(), shown + 1);
        EXPECT_FALSE(openStackMenu()) << "the menu stays open";
        // Back to the list of stacks.
        if (!item("mediaStacksList")) {
            // The places in the details leave the window there, while the next place may need an
            // item of the list.
            key(Qt::Key_Escape);
            ASSERT_TRUE(support::waitUntil([&] { return item("mediaStacksList") != nullptr; }));
        }
    }
    // The list offers to move a subscription only while the stacks are in the user's own order.
    listFilter()->setProperty("sortMode", StackSortMode::ByName);
    settle();
    opensBy("mediaStack")();
    ASSERT_TRUE(openStackMenu());
    // The text must match as a whole, so a leftover separator or move entry inside the brackets
    // would fail it.
    EXPECT_THAT(entriesOf(openStackMenu()), testing::Contains("More [Copy Link]"));
    key(Qt::Key_Escape);
}

// Counts the stacks below the visible part of the list at two moments: when the first frame with
// stacks is drawn, where there must be none, and after the window has settled, where there must be
// some.
TEST_F(ViewsTest, TheFirstScreenOfStacksIsDrawnBeforeTheStacksBelowItAreMade)
{
    show();
    // Hidden while it has no stacks.
    auto* const list = view.rootObject()->findChild<QQuickItem*>("stackList");
    ASSERT_TRUE(list);
    const auto stacksBelowTheScreen = [list] {
        // A child's y and contentY are both measured in the scrolled content, so the lower edge of
        // the view is contentY plus the height. In a list 400 high and not scrolled, a stack at
        // 400 counts as below, while one at 390 still shows its top and does not.
        const qreal bottom = list->property("contentY").toReal() + list->height();
        const auto* content = list->property("contentItem").value<QQuickItem*>();
        return std::ranges::count_if(content->childItems(), [&](const QQuickItem* child) {
            return child->objectName() == "mediaStack" && child->y() >= bottom;
        });
    };
    // Looked at as each frame is drawn, before anything that the frame itself sets off.
    std::optional<qsizetype> belowAtTheFirstFrame;
    // The connection is direct so that the count is taken while the signal is being sent; a queued
    // call would come after stacks made in the meantime.
    const QMetaObject::Connection watch = QObject::connect(
        &view, &QQuickWindow::frameSwapped, &view,
        [&] {
            // Only the first frame that has stacks is kept. Frames of the empty list are passed
            // over, and later ones must not overwrite the value.
            if (!belowAtTheFirstFrame && list->property("count").toInt() > 0)
                belowAtTheFirstFrame = stacksBelowTheScreen();
        },
        Qt::DirectConnection);
    // All in one turn, as a library's stacks are listed.
    stage("addSomeStacks");
    settle();
    // The watcher refers to local variables of this test, so it is taken off before the first
    // ASSERT that could end the test early.
    QObject::disconnect(watch);
    ASSERT_TRUE(belowAtTheFirstFrame) << "no frame was drawn with the stacks";
    EXPECT_EQ(*belowAtTheFirstFrame, 0) << "stacks below the first screen were made before it was drawn";
    // Without this check a list in which everything fits on the screen would pass the one before
    // it.
    EXPECT_GT(stacksBelowTheScreen(), 0) << "the stack below the screen was not made after the first screen";
}

// Goes through the buttons of the first stack, then its menu by keyboard, then its details and
// back. A removal here only sets a flag on the staged stack, which stays in the list, so the later
// steps can go on using it.
TEST_F(ViewsTest, StacksFillTheListAndOpenTheirDetails)
{
    show();
    stage("addSomeStacks");
    settle();
    ASSERT_TRUE(item("mediaStacksList"));
    EXPECT_GE(visibleItems("mediaStack").size(), 2) << "Two stacks fit";
    shoot("stacks");

    click("stackPin");
    EXPECT_TRUE(stack(0)->property("pinned").toBool());
    click("stackUpdate");
    EXPECT_EQ(stack(0)->property("updates").toInt(), 1);
    // The same button has two jobs: the first click starts an update and the second, while that
    // runs, stops it.
    click("stackUpdate");
    EXPECT_EQ(stack(0)->property("stops").toInt(), 1);

    // The menu works from the keyboard: Down steps over the separators to its last entry, "Remove".
    click("stackMore");
    ASSERT_TRUE(item("stackRemove"));
    // Five entries can be highlighted: Show Details, Show in Folder, Show on TikTok, More and
    // Remove. The first Down takes the first of them, so the fifth is on Remove.
    for (int step = 0; step < 5; ++step)
        key(Qt::Key_Down);
    key(Qt::Key_Return);
    // Chosen from the menu, Remove acts at once, without the question that the Delete key brings
    // up.
    EXPECT_TRUE(stack(0)->property("removed").toBool());
    EXPECT_FALSE(item("stackRemove"));
    // Up, with no entry highlighted yet, goes to the last one; the button's tooltip does not stay over the menu.
    QObject* const tooltip = view.rootObject()->findChild<QObject*>("windowTooltip");
    ASSERT_TRUE(tooltip);
    // The parameters of the QML function are untyped, so each argument must go in as a QVariant,
    // in the order of the declaration. With another type the method would not be found and the
    // tooltip would never show.
    QMetaObject::invokeMethod(tooltip, "showTooltip", Q_ARG(QVariant, "More"),
                              Q_ARG(QVariant, QVariant::fromValue<QObject*>(item("stackMore"))),
                              Q_ARG(QVariant, Qt::AlignHCenter), Q_ARG(QVariant, Qt::AlignBottom),
                              Q_ARG(QVariant, true), Q_ARG(QVariant, 0));
    EXPECT_TRUE(support::waitUntil([&] { return item("windowTooltip"); }));
    click("stackMore");
    shoot("stack-menu");
    EXPECT_FALSE(item("windowTooltip"));
    key(Qt::Key_Up);
    EXPECT_TRUE(item("stackRemove")->property("highlighted").toBool());
    key(Qt::Key_Escape);

    click("stackDetails");
    ASSERT_TRUE(item("details"));
    EXPECT_EQ(item("detailsTitle")->property("text").toString(), "dance.crew");
    // The posts that the stack counts: 12 of the feed, 3 liked.
    EXPECT_TRUE(item("detailsCount")->property("text").toString().startsWith("15 post"));
    shoot("details");

    click("detailsTabLiked");
    EXPECT_EQ(mediaOf(stack(0))->property("contentFilterMode").toInt(), MediaFilter::Liked);
    // The details put their own View menu in the place of the list's, so the same position, 3, is
    // compared with another menu before and after Escape.
    EXPECT_EQ(menu(3), inView("viewDetailsMenu"));
    key(Qt::Key_Escape);
    EXPECT_TRUE(support::waitUntil([&] { return item("mediaStacksList") != nullptr; }));
    // Back in the list, the stack shows all of its media again, and the View menu is the list's own once more.
    EXPECT_EQ(mediaOf(stack(0))->property("contentFilterMode").toInt(), MediaFilter::All);
    EXPECT_EQ(menu(3), inView("viewMenu"));
}

/// The stack around the item with the keyboard, or null.
QQuickItem* stackWithTheKeyboard(const QQuickView& view)
{
    // Climbs from the focused item itself through its visual parents, so a stack counts whether it
    // has the keyboard or one of its buttons or tiles does. The fixed stacks have other object
    // names and are not found.
    for (QQuickItem* item = view.activeFocusItem(); item; item = item->parentItem()) {
        if (item->objectName() == "mediaStack")
            return item;
    }
    return nullptr;
}

QString titleOf(const QQuickItem* stack)
{
    // A null stack, or one without a view model, gives an empty title. Loops can therefore compare
    // the result with a title at each stop without first asking whether the keyboard is in a
    // stack.
    const auto* const model = stack ? stack->property("viewModel").value<QObject*>() : nullptr;
    return model ? model->property("title").toString() : QString();
}

// Tries Delete from four situations in turn: on a button, on the stack with the answer Cancel, on
// the stack scrolled away, and on the stack with the answer Remove. The flag is true only after
// the last, which also shows that it can change at all.
TEST_F(ViewsTest, DeleteAsksFirstAndOnlyOnAStackThatVisiblyHasTheKeyboard)
{
    show();
    stage("addSomeStacks");
    settle();
    // Reads the property anew at each call, since the answer changes during the test.
    const auto first = [&] { return stack(0)->property("removed"); };
    // The number of presses is limited so that a stack that Tab cannot reach ends in the failed
    // check below and not in an endless loop. The other loops that look for a stop are built the
    // same way.
    for (int step = 0; step < 20 && focusedName() != "mediaStack"; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(titleOf(stackWithTheKeyboard(view)), "dance.crew");

    // On one of its buttons, Delete is no word to the stack.
    key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "stackUpdate");
    key(Qt::Key_Delete);
    EXPECT_FALSE(item("messageBoxTitle"));
    EXPECT_FALSE(first().toBool()) << "removed from its Update button";

    // On the stack itself it asks, naming it, with Cancel as the button that Return takes.
    key(Qt::Key_Backtab);
    ASSERT_EQ(focusedName(), "mediaStack");
    key(Qt::Key_Delete);
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    settle();
    // The name stands between U+2068 and U+2069, the Unicode marks that isolate its writing
    // direction, so that a name written from right to left does not reorder the quotation marks
    // and the rest of the question.
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(),
              "Remove the subscription \"\u2068dance.crew\u2069\"?");
    EXPECT_EQ(item("messageBoxText")->property("text").toString(), "Its saved files stay on disk.");
    ASSERT_EQ(focusedName(), "messageBoxButton");
    // The plain buttons of a message box share one object name, so only the text tells that this
    // is Cancel.
    EXPECT_EQ(view.activeFocusItem()->property("text").toString(), "Cancel");
    shoot("remove-question");
    key(Qt::Key_Return);
    EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
    EXPECT_FALSE(first().toBool()) << "removed on Cancel";

    // Scrolled out of view, the stack keeps the keyboard but cannot be seen to: Delete does nothing.
    QQuickItem* const list = item("stackList");
    ASSERT_TRUE(list);
    // Scrolls the list without touching the focus. The check after it matters: if the stack had
    // lost the keyboard, Delete would do nothing for another reason.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    settle();
    ASSERT_EQ(titleOf(stackWithTheKeyboard(view)), "dance.crew") << "the stack has lost the keyboard";
    key(Qt::Key_Delete);
    EXPECT_FALSE(item("messageBoxTitle"));
    EXPECT_FALSE(first().toBool()) << "removed out of view";

    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    settle();
    // A Tab typed right after Delete, which the window takes before the box has settled, goes where it goes in the
    // settled box.
    typeAhead({Qt::Key_Delete, Qt::Key_Tab});
    // The box opens on Cancel, and one Tab from there is the Remove button. A box that set its
    // first focus only once it had settled would put the keyboard back on Cancel.
    EXPECT_EQ(focusedName(), "messageBoxCritical") << "a key typed ahead was undone";
    key(Qt::Key_Escape);
    ASSERT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
    ASSERT_EQ(focusedName(), "mediaStack");

    key(Qt::Key_Delete);
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    settle();
    key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "messageBoxCritical");
    EXPECT_EQ(view.activeFocusItem()->property("text").toString(), "Remove");
    key(Qt::Key_Return);
    EXPECT_TRUE(first().toBool());
}

// Records every stop of two rounds with Tab and checks order, visibility and completeness from
// that record, then compares one round forward with one round backward.
TEST_F(ViewsTest, TabGoesThroughTheStacksInTheirOrderOnScreenEachScrolledIntoViewWithItsButtons)
{
    show();
    stage("addSomeStacks");
    // The last stack moved to the top, after all of them were made.
    support::call(*listFilter(), "move", {3, 0, 1});
    settle();
    // Taken once, because the list's own frame stays where it is in the window while its content
    // scrolls.
    const QRectF shown = item("stackList")->mapRectToScene(item("stackList")->boundingRect());

    // Two rounds of Tab through the window, as long as it takes.
    QStringList order;
    QMap<QString, QStringList> stops;
    int rounds = 0;
    // A round ends when the keyboard arrives at the search field. The limit of 200 presses keeps a
    // focus chain that never comes back there from looping for ever.
    for (int step = 0; step < 200 && rounds < 2; ++step) {
        key(Qt::Key_Tab);
        if (focusedName() == "searchQuery")
            ++rounds;
        QQuickItem* const stack = stackWithTheKeyboard(view);
        if (!stack)
            continue;
        const QString title = titleOf(stack);
        // Several stops in a row within one stack add its title once. The second round starts a
        // new entry, because the stack before it was the last of the list.
        if (order.isEmpty() || order.back() != title)
            order << title;
        stops[title] << focusedName();
        const QRectF rect = stack->mapRectToScene(stack->boundingRect());
        // The whole stack has to be inside the list's frame, not just the button that has the
        // keyboard.
        EXPECT_TRUE(shown.contains(rect))
            << title.toStdString() << " has the keyboard out of view, at stop " << focusedName().toStdString();
        if (title == "night drive" && focusedName() == "mediaStack")
            shoot("stack-focused-after-scrolling");
    }
    EXPECT_EQ(rounds, 2);
    // Row 3 moved to row 0 puts private.one before the other three, which keep their order. Two
    // rounds therefore give eight titles.
    const QStringList onScreen{"private.one", "dance.crew", "cooking", "night drive"};
    EXPECT_EQ(order, onScreen + onScreen);
    // Each round reaches the stack and each of its buttons, not only the row of tiles that had the keyboard last.
    const QStringList header{"mediaStack", "stackUpdate", "stackPin", "stackDetails", "stackMore"};
    for (const QString& name : header)
        EXPECT_EQ(stops["dance.crew"].count(name), 2) << name.toStdString();

    // Shift+Tab goes the same way back.
    const auto here = [&] {
        const QQuickItem* const focused = view.activeFocusItem();
        // A stop is named by stack and item, as in "cooking/stackPin", because the same buttons
        // occur in each stack. Outside the stacks the part before the slash is empty.
        return titleOf(stackWithTheKeyboard(view)) + "/" + (focused ? focused->objectName() : QString());
    };
    QStringList forward{here()};
    // The key is pressed before the condition is looked at, since a list with one stop has the
    // same front and back and would end the loop at once.
    do {
        key(Qt::Key_Tab);
        forward << here();
    } while (forward.back() != forward.front() && forward.size() < 200);
    QStringList backward{here()};
    do {
        key(Qt::Key_Backtab);
        backward << here();
    } while (backward.back() != backward.front() && backward.size() < 200);
    // Both lists begin and end with the stop where the round started, so turning one round is
    // enough: forward A B C A and backward A C B A become equal.
    std::ranges::reverse(backward);
    EXPECT_EQ(backward, forward);
}

// Opens each dialog in turn, tabs through it and closes it with Return on a button or with Escape,
// so that the next one starts from the plain window.
TEST_F(ViewsTest, TabComesRoundInsideADialogAndTheMessageBoxInTheOrderOnScreen)
{
    // The names of the stops that Tab reaches in two rounds of a dialog with that many.
    const auto twoRoundsOfTab = [&](qsizetype stopsInARound) {
        // The name is taken after each press, so the first one is the stop after the current one,
        // and the stop where the keyboard was comes last in a round. The expected lists are
        // written in that order. Two rounds also catch an extra stop, which would shift the second
        // half.
        QStringList stops;
        for (qsizetype step = 0; step < 2 * stopsInARound; ++step) {
            key(Qt::Key_Tab);
            stops << focusedName();
        }
        return stops;
    };
    show();
    stage("addSomeStacks");
    settle();

    // The single-video input: its field, its Download button and its close button, and round again.
    key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(item("singleMediaQuery"));
    type("https://www.tiktok.com/@dance.crew/video/7301234567890123456");
    const QStringList input{"singleMediaDownload", "singleMediaQueryClose", "singleMediaLink"};
    EXPECT_EQ(twoRoundsOfTab(input.size()), input + input);
    key(Qt::Key_Backtab);
    EXPECT_EQ(focusedName(), "singleMediaQueryClose");
    key(Qt::Key_Return);
    EXPECT_TRUE(support::waitUntil([&] { return !item("singleMediaQuery"); })) << "Return on the close button";
    // Closing with a link in the field must not have asked for a download.
    EXPECT_TRUE(calls().isEmpty()) << calls().join(", ").toStdString();

    // The window that follows a single video's download.
    finishSingleVideo();
    ASSERT_TRUE(support::waitUntil([&] { return item("previewShowInFolder") != nullptr; }));
    settle();
    EXPECT_EQ(focusedName(), "previewShowInFolder");
    const QStringList preview{"previewRemoveWatermark", "previewDownloadAccount", "previewClose", "previewPlay",
                              "previewShowInFolder"};
    EXPECT_EQ(twoRoundsOfTab(preview.size()), preview + preview);
    // The round ended on previewShowInFolder, so one step back is the play button.
    key(Qt::Key_Backtab);
    key(Qt::Key_Return);
    const QString played =
        singleStack()->property("currentMediaItem").value<QObject*>()->property("filePath").toString();
    EXPECT_TRUE(support::waitUntil([&] { return openings(played) == 1; })) << "Return on the play button";
    // Qt keeps accessibility switched off until an assistive tool asks for it, so it is turned on
    // before the window's accessible tree is read.
    QAccessible::setActive(true);
    const QStringList said = accessibleTexts(QAccessible::queryAccessibleInterface(&view));
    for (const QString& text : QStringList{"Video cover", "Play"})
        EXPECT_TRUE(said.contains(text)) << text.toStdString() << " is not in " << said.join('|').toStdString();
    key(Qt::Key_Escape);
    EXPECT_TRUE(support::waitUntil([&] { return !item("previewShowInFolder"); }));

    // The options and the settings: Tab comes to their close buttons, which Return presses.
    const std::vector<std::tuple<QString, std::function<void()>, QString>> dialogs{
        {"optionsClose", [&] { openDownloadOptions(); }, "optionsDownload"},
        {"settingsClose", [&] { key(Qt::Key_Comma, Qt::ControlModifier); }, "settings"}};
    // The third name stands for the open dialog: an item that is there once the dialog has opened
    // and has to be gone after Return on the close button.
    for (const auto& [close, open, dialog] : dialogs) {
        open();
        ASSERT_TRUE(item(dialog)) << dialog.toStdString();
        for (int step = 0; step < 30 && focusedName() != close; ++step)
            key(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), close);
        key(Qt::Key_Return);
        EXPECT_TRUE(support::waitUntil([&] { return !item(dialog); })) << "Return on " << close.toStdString();
    }

    // A question: from its default button on the right to its close button, then from left to right.
    support::call(*inView("actions"), "removeAllSubscriptions");
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxAccept") != nullptr; }));
    settle();
    const QStringList question{"messageBoxClose", "messageBoxButton", "messageBoxAccept"};
    EXPECT_EQ(twoRoundsOfTab(question.size()), question + question);
    key(Qt::Key_Backtab);
    EXPECT_EQ(focusedName(), "messageBoxButton");
    // The keyboard is on messageBoxButton after the step back; the first Tab goes to
    // messageBoxAccept and the second round to messageBoxClose.
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "messageBoxClose");
    key(Qt::Key_Return);
    EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); })) << "Return on the close button";
    // All four stacks are still there, so the close button counts as a no to the question.
    EXPECT_EQ(listFilter()->property("count").toInt(), 4);
}

// Gives one stack a long status line and makes the window narrow, then asks the text item itself
// whether it had to cut anything.
TEST_F(ViewsTest, AStacksStatusIsShownWholeAtTheSmallestWidth)
{
    show();
    stage("addSomeStacks");
    // A large account whose first part has been saved: its three counts leave little room on the line.
    setAll(stack(0), {{"limited", true},
                      {"feedCount", 1000},
                      {"likedCount", 1000},
                      {"favoritesFilter", true},
                      {"favoritesCount", 1000}});
    resizeTo({720, 450});
    QQuickItem* const status = topmost("stackStatus");
    ASSERT_TRUE(status);
    EXPECT_THAT(status->property("text").toString().toStdString(), testing::StartsWith("Too many items"));
    // An elided text still gives its whole string as its text property, so only truncated shows
    // whether it was cut on screen.
    EXPECT_FALSE(status->property("truncated").toBool()) << "cut to " << status->width() << " pixels";
    shoot("stack-status-narrow");
}

TEST_F(ViewsTest, AStackWhoseServersNameCouldNotBeLookedUpSaysSo)
{
    show();
    stage("addSomeStacks");
    setAll(stack(0), {{"state", MediaStack::ErrorState}, {"error", MediaStack::HostLookupError}});
    settle();
    QQuickItem* const status = topmost("stackStatus");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->property("text").toString(),
              "Can't download clips because the name of their server couldn't be looked up");
    shoot("stack-host-lookup");
}

// An error speaks for a tab only when it is about that tab's kind of posts. With PrivateLikedError
// the Liked tab says that the posts are not available, while Favorites beside it says that there
// are none; a network error changes neither text.
TEST_F(ViewsTest, AnEmptyTabOfAnAccountSaysWhetherItsErrorHidesItsPostsOrItHasNone)
{
    struct Case
    {
        MediaStack::State state;
        MediaStack::Error error;
        const char* tab;
        QString shown;
    };
    const QString noLiked = "This account’s liked posts aren’t publicly available";
    const QString noFavorites = "This account’s Favorites aren’t available";
    const QString noneLiked = "This account doesn’t have any liked posts";
    const QString noneFavorite = "Your account doesn’t have any favorite posts";
    const std::vector<Case> cases{
        {MediaStack::ErrorState, MediaStack::PrivateLikedError, "detailsTabLiked", noLiked},
        {MediaStack::ErrorState, MediaStack::PrivateLikedError, "detailsTabFavorites", noneFavorite},
        {MediaStack::ErrorState, MediaStack::PrivateFavoritesError, "detailsTabFavorites", noFavorites},
        {MediaStack::ErrorState, MediaStack::PrivateFavoritesError, "detailsTabLiked", noneLiked},
        // Private liked posts beside a feed that came whole leave the account done, its liked posts still hidden.
        {MediaStack::DoneState, MediaStack::PrivateLikedError, "detailsTabLiked", noLiked},
        {MediaStack::DoneState, MediaStack::NoError, "detailsTabLiked", noneLiked},
        {MediaStack::ErrorState, MediaStack::NetworkError, "detailsTabLiked", noneLiked},
    };
    show();
    // Likes and favorites are switched on but the list of posts is empty, so both tabs have
    // nothing but their placeholder to show.
    stage("addStack", QVariantMap{{"title", "dance.crew"}, {"likes", true}, {"favoritesFilter", true}}, QVariantList{});
    settle();
    click("stackDetails");
    ASSERT_TRUE(item("details"));
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::Message() << "state " << each.state << ", error " << each.error << ", " << each.tab);
        // All cases share one stack, so state and error are both set each time and nothing of the
        // case before is left over.
        setAll(stack(0), {{"state", each.state}, {"error", each.error}});
        click(each.tab);
        settle();
        QQuickItem* const placeholder = item("detailsPlaceholder");
        ASSERT_TRUE(placeholder);
        EXPECT_EQ(placeholder->property("text").toString(), each.shown);
    }
}

TEST_F(ViewsTest, ReturnOnTheWarningSignOpensTheWarningWhoseButtonsFitInIt)
{
    show();
    stage("addSomeStacks");
    // A large stack that stopped after its first part, and offers both of the other parts.
    setAll(stack(0), {{"limited", true}, {"feedCount", 1000}, {"likedCount", 0}, {"favoritesCount", 0}});
    // Only the feed has a count above zero, 1000, which is the figure that the message gives below
    // as "1,000 items".
    settle();
    for (int step = 0; step < 30 && focusedName() != "stackError"; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "stackError");
    ASSERT_EQ(titleOf(stackWithTheKeyboard(view)), "dance.crew");

    key(Qt::Key_Return);
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    settle();
    // The sign lies inside the stack, and the same key must not go on to the stack and open its
    // details too.
    EXPECT_FALSE(item("details")) << "Return opened the details";
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "dance.crew");
    // It says what has been saved, and that the rest waits.
    EXPECT_EQ(item("messageBoxText")->property("text").toString(),
              "Too many items are associated with this user.\n\nSaved so far: 1,000 items. The others wait until "
              "you download more of them.");
    shoot("warning-popup");
    QQuickItem* const box = item("messageBoxContent");
    ASSERT_TRUE(box);
    // The three buttons go by two object names, so both lists are joined before they are counted
    // and measured.
    const QList<QQuickItem*> buttons = visibleItems("messageBoxAccept") + visibleItems("messageBoxButton");
    EXPECT_EQ(buttons.size(), 3);
    for (const QQuickItem* button : buttons)
        EXPECT_TRUE(liesInside(button, box)) << button->property("text").toString().toStdString() << " sticks out";

    // Space and a click do what Return does.
    key(Qt::Key_Escape);
    EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
    EXPECT_EQ(focusedName(), "stackError") << "the keyboard has not come back to the sign";
    key(Qt::Key_Space);
    EXPECT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    key(Qt::Key_Escape);
}

// Both halves press a control that disappears as a result, then look at where the keyboard went.
// It has to be on something visible and enabled, or the next key press would be lost or go to a
// hidden control.
TEST_F(ViewsTest, AButtonThatGoesAwayGivesTheKeyboardToAShownNeighbourAndReturnDoesNotPressIt)
{
    show();
    stage("addSomeStacks");
    stack(0)->setProperty("limited", true);
    settle();
    const auto expectTheKeyboardOnAShownControl = [&](const char* gone) {
        const QQuickItem* const focused = view.activeFocusItem();
        ASSERT_TRUE(focused);
        EXPECT_NE(focused->objectName(), gone);
        EXPECT_TRUE(focused->isVisible() && focused->isEnabled()) << focused->objectName().toStdString();
    };

    // Download All in the warning hides the sign that opened it, to which the closing box gives the keyboard back.
    for (int step = 0; step < 30 && focusedName() != "stackError"; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "stackError");
    // Other stacks may show the sign as well, so the test expects one fewer than before and not
    // none.
    const qsizetype signs = visibleItems("stackError").size();
    key(Qt::Key_Return);
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    settle();
    // The boxes' buttons are told apart by their text here, since the object name does not say
    // which one is Download All.
    for (int step = 0; step < 5 && view.activeFocusItem()->property("text") != "Download All"; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(view.activeFocusItem()->property("text"), "Download All");
    key(Qt::Key_Return);
    ASSERT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
    settle();
    EXPECT_EQ(visibleItems("stackError").size(), signs - 1);
    expectTheKeyboardOnAShownControl("stackError");
    shoot("download-all-keyboard-after");
    key(Qt::Key_Return);
    EXPECT_FALSE(item("messageBoxTitle")) << "Return opened the warning of a sign that is not there";

    // In the details, the button that Space pressed hides itself.
    stack(0)->setProperty("limited", true);
    // The property is set again just before this because Download All has cleared it, and without
    // it the details would not offer their button.
    click("stackDetails");
    ASSERT_TRUE(item("detailsDownloadNext"));
    for (int step = 0; step < 30 && focusedName() != "detailsDownloadNext"; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "detailsDownloadNext");
    key(Qt::Key_Space);
    EXPECT_FALSE(item("detailsDownloadNext"));
    expectTheKeyboardOnAShownControl("detailsDownloadNext");
    EXPECT_TRUE(view.activeFocusItem()->property("ringShown").toBool()) << "no ring on " << focusedName().toStdString();
    shoot("details-download-next-after");
}

// The ring is checked together with the focus, since an item can have the keyboard without showing
// it. Waiting for the focus first is needed because windows take a moment to open and hand it
// over.
TEST_F(ViewsTest, WhereAWindowOrMenuOpensTheKeyboardShowsItsRingAndShiftF10OpensAStacksMenu)
{
    show();
    stage("addSomeStacks");
    settle();
    const auto expectRingOn = [&](const char* name) {
        ASSERT_TRUE(support::waitUntil([&] { return focusedName() == name; }))
            << name << ", not " << focusedName().toStdString();
        EXPECT_TRUE(view.activeFocusItem()->property("ringShown").toBool()) << "no ring on " << name;
    };

    openDownloadOptions();
    expectRingOn("optionContent0");
    key(Qt::Key_Escape);

    finishSingleVideo();
    expectRingOn("previewShowInFolder");
    shoot("single-video-ring");
    key(Qt::Key_Escape);
    EXPECT_TRUE(support::waitUntil([&] { return !item("previewShowInFolder"); }));

    for (int step = 0; step < 20 && focusedName() != "mediaStack"; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "mediaStack");
    // Shift+F10 is the usual replacement for the Menu key on keyboards without one, so it has to
    // open the same menu.
    key(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(item("stackRemove")) << "Shift+F10 opened no menu";
    key(Qt::Key_Escape);
}

// Jumps to both ends of a row and then steps through it tile by tile, checking after each key that
// the tile with the keyboard lies wholly inside the row.
TEST_F(ViewsTest, TheRowOfTilesKeepsTheTileWithTheKeyboardInViewAndHomeAndEndGoToItsEnds)
{
    show();
    stage("addSomeStacks");
    settle();
    for (int step = 0; step < 20 && focusedName() != "mediaItem"; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "mediaItem");
    // A tile's parent is the content that scrolls, and the parent of that is the row itself. The
    // object name is checked next because one more item in between would make this climb stop
    // short.
    QQuickItem* const row = view.activeFocusItem()->parentItem()->parentItem();
    ASSERT_EQ(row->objectName(), "stackMedia");
    const auto caption = [&] {
        return view.activeFocusItem()->property("viewModel").value<QObject*>()->property("caption").toString();
    };

    key(Qt::Key_End);
    // The feed has 12 posts, numbered from 0, so the last tile is Clip 11, and the loop below goes
    // from 1 to 11 after Home has gone back to 0.
    EXPECT_EQ(caption(), "Clip 11 #fun");
    EXPECT_TRUE(liesInside(view.activeFocusItem(), row)) << "the last tile is out of view";
    shoot("row-end");
    key(Qt::Key_Home);
    EXPECT_EQ(caption(), "Clip 0 #fun");
    EXPECT_TRUE(liesInside(view.activeFocusItem(), row)) << "the first tile is out of view";
    for (int index = 1; index < 12; ++index) {
        key(Qt::Key_Right);
        ASSERT_EQ(caption(), QString("Clip %1 #fun").arg(index));
        EXPECT_TRUE(liesInside(view.activeFocusItem(), row)) << caption().toStdString() << " is out of view";
    }
}

// Removing cooking lets night drive move up into its place. After that private.one is the last
// stack with nothing behind it, so the keyboard goes back to the one before, which is night drive
// again.
TEST_F(ViewsTest, AStackThatGoesGivesTheKeyboardToTheStackThatTakesItsPlaceOrElseToTheOneBefore)
{
    show();
    stage("addSomeStacks");
    settle();
    // The stack that has the keyboard, and the one that gets it once that has gone.
    for (const auto& [removed, next] : {std::pair{"cooking", "night drive"}, std::pair{"private.one", "night drive"}}) {
        for (int step = 0; step < 40 && titleOf(stackWithTheKeyboard(view)) != removed; ++step)
            key(Qt::Key_Tab);
        ASSERT_EQ(titleOf(stackWithTheKeyboard(view)), removed);
        // Asked and confirmed as the user does it; then the view model takes the stack out of the list.
        key(Qt::Key_Delete);
        ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
        settle();
        key(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), "messageBoxCritical");
        key(Qt::Key_Return);
        ASSERT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
        // Confirming the question only asks for the removal; taking the row out of the list is a
        // separate step, done here by the test.
        stage("removeStack", removed);
        // The stack itself, which draws its ring then.
        EXPECT_TRUE(support::waitUntil([&] {
            // The title alone would also fit if one of the stack's buttons had the keyboard, so
            // the focused item must be the stack itself.
            return titleOf(stackWithTheKeyboard(view)) == next && stackWithTheKeyboard(view) == view.activeFocusItem();
        })) << "after "
            << removed << " the keyboard is with " << focusedName().toStdString();
    }
}

// Removes the only stack left through its menu and then empties the list, which takes away the
// item that had the keyboard along with its neighbours.
TEST_F(ViewsTest, AfterTheLastStackIsRemovedTheSearchFieldHasTheFocus)
{
    show();
    stage("addSomeStacks");
    // Always removes row 1, so the rows behind it move up and row 0 is the one that stays.
    while (listFilter()->property("count").toInt() > 1)
        support::call(*listFilter(), "remove", {1});
    settle();
    click("stackMore");
    key(Qt::Key_Up); // "Remove", the last entry.
    key(Qt::Key_Return);
    ASSERT_TRUE(stack(0)->property("removed").toBool());
    // As the view model does once the stack has gone.
    support::call(*listFilter(), "clear");
    ASSERT_TRUE(support::waitUntil([&] { return item("placeholder") != nullptr; }));
    // The focus may arrive a little after the placeholder, so it is waited for separately.
    EXPECT_TRUE(support::waitUntil([&] { return focusedName() == "searchQuery"; }));
}

// Drags the top stack down by the same distance twice: in the user's own order it changes places
// with the next one, and in a sorted list it must stay where it is.
TEST_F(ViewsTest, AStackDraggedByItsHeaderMovesInTheUsersOwnOrder)
{
    show();
    stage("addSomeStacks");
    settle();
    // 20 pixels to the left of the title's start, a point that is on the header but not on the
    // title's text.
    const QPoint from = topmost("stackTitle")->mapToScene(QPointF(-20, 0)).toPoint();
    // Down to the window's lower edge, beyond the middle of the next stack.
    const QPoint to(from.x(), view.height() - 10);
    // A drag begins only when the pointer has moved some way with the button held, so the way is
    // divided into 16 moves. The last one, 16/16, ends exactly on the target.
    QTest::mousePress(&view, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 16; ++step)
        QTest::mouseMove(&view, from + (to - from) * step / 16);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
    settle();
    EXPECT_EQ(stack(1)->property("title").toString(), "dance.crew");

    // Sorted by another key, the list has no order of the user's to change.
    listFilter()->setProperty("sortMode", StackSortMode::ByName);
    settle();
    // Another stack is on top now, so the starting point is worked out again, while the distance
    // stays that of the first drag.
    const QPoint again = topmost("stackTitle")->mapToScene(QPointF(-20, 0)).toPoint();
    QTest::mousePress(&view, Qt::LeftButton, {}, again);
    for (int step = 1; step <= 16; ++step)
        QTest::mouseMove(&view, again + (to - from) * step / 16);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, again + to - from);
    settle();
    // cooking was on top before this drag, and a drag that worked would have put it at row 1.
    EXPECT_EQ(stack(0)->property("title").toString(), "cooking");
}

// The tabs show the kind of stacks that the list's filter shows, which the menu may have chosen, and a chosen tab
// chooses it; a kind without stacks says so.
TEST_F(ViewsTest, TheTabsFollowAndChooseTheKindOfStacksShown)
{
    show();
    // The list is shown beside a single post, and no subscription has a stack.
    addSinglePost({});
    settle();
    // Neighbours in this list differ, and so do its last and first entries, so each step in either
    // loop changes the mode and cannot pass on what was already chosen.
    const QList<std::pair<const char*, StackListFilter::FilterMode>> tabs{
        {"stackTabMusic", StackListFilter::Music},
        {"stackTabUsers", StackListFilter::Users},
        {"stackTabAll", StackListFilter::All},
        {"stackTabHashtags", StackListFilter::Hashtags}};
    for (const auto& [tab, mode] : tabs) {
        click(tab);
        settle();
        EXPECT_EQ(listFilter()->property("filterMode").toInt(), mode) << tab;
        // The single post is seen only under All; the other kinds have nothing and must show the
        // placeholder.
        EXPECT_EQ(item("stackListPlaceholder") != nullptr, mode != StackListFilter::All) << tab;
    }
    // The other direction: the mode is set from outside and the tab has to follow.
    for (const auto& [tab, mode] : tabs) {
        listFilter()->setProperty("filterMode", mode);
        settle();
        EXPECT_TRUE(item(tab)->property("checked").toBool()) << tab;
    }
}

// Runs a chain of keys in which each step starts at the tile where the one before ended, so the
// order of the table matters.
TEST_F(ViewsTest, TheDetailsGridGoesToItsEndsAndByPagesWithTheKeyboardKeepingTheTileInView)
{
    show();
    // The posts are numbered from 0 to 1050. With five columns the last tile is alone in its row,
    // where End still has to find it.
    addStack("many", 1051);
    settle();
    click("stackDetails");
    QQuickItem* const grid = item("detailsGrid");
    ASSERT_TRUE(grid);
    for (int step = 0; step < 20 && focusedName() != "mediaItem"; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "mediaItem");
    const auto caption = [&] {
        return view.activeFocusItem()->property("viewModel").value<QObject*>()->property("caption").toString();
    };
    // The page depends on the size of the window, so it is read from the grid and not written
    // down. With a page of 0 the checks of the page keys would mean nothing.
    const int page = grid->property("columns").toInt() * grid->property("rowsInView").toInt();
    ASSERT_GT(page, 0);
    // Each key, with its modifiers, and the tile that it goes to.
    const std::vector<std::tuple<Qt::Key, Qt::KeyboardModifiers, int>> steps{
        {Qt::Key_End, {}, 1050},
        {Qt::Key_Home, {}, 0},
        {Qt::Key_PageDown, {}, page},
        {Qt::Key_PageDown, {}, 2 * page},
        {Qt::Key_PageUp, {}, page},
        {Qt::Key_End, Qt::ControlModifier, 1050},
        {Qt::Key_PageDown, {}, 1050},
        {Qt::Key_PageUp, {}, 1050 - page},
        {Qt::Key_Home, Qt::ControlModifier, 0},
        {Qt::Key_PageUp, {}, 0},
    };
    // With 5 columns and 3 rows a page is 15, and the keys go to 1050, 0, 15, 30, 15 and 1050.
    // Page Down then stays at 1050, Page Up gives 1035, Ctrl+Home 0, and a last Page Up stays at
    // 0.
    for (const auto& [pressed, modifiers, index] : steps) {
        key(pressed, modifiers);
        const QString wanted = QString("Clip %1").arg(index);
        ASSERT_EQ(caption(), wanted) << QKeySequence(pressed | modifiers).toString().toStdString();
        EXPECT_TRUE(liesInside(view.activeFocusItem(), grid)) << wanted.toStdString() << " is out of view";
    }
    shoot("details-grid-keys");

    // Another order, as the sort menu chooses it, starts from the top.
    key(Qt::Key_End);
    // The grid has been taken to its end first, so that being at the top afterwards is the work of
    // the new order.
    mediaOf(stack(0))->setProperty("sortOrder", Qt::AscendingOrder);
    settle();
    EXPECT_TRUE(grid->property("atYBeginning").toBool()) << "the grid stays at " << grid->property("contentY").toInt();
    EXPECT_EQ(grid->property("currentIndex").toInt(), 0);
}

// Compares the tiles that exist on screen with the number of posts in the model: a handful against
// 10000.
TEST_F(ViewsTest, AGridOfTenThousandItemsCreatesOnlyTheTilesInView)
{
    show();
    addStack("huge", 10000);
    settle();
    click("stackDetails");
    ASSERT_TRUE(item("detailsGrid"));
    const int tiles = visibleItems("mediaThumbnail").size();
    // An empty grid would pass the upper limit as well, so at least one tile is asked for.
    EXPECT_GT(tiles, 0);
    EXPECT_LE(tiles, 5 * 3) << "No more than three rows of five fit in 800 by 540";
    EXPECT_EQ(item("detailsGrid")->property("count").toInt(), 10000);
    EXPECT_EQ(item("detailsCount")->property("text").toString(), "10,000 posts") << "the number, not a rounding";
}

} // namespace
} // namespace views
