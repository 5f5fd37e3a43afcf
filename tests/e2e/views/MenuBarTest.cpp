#include "ViewsTest.h"

#include <support/Wait.h>

#include <algorithm>
#include <functional>

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

namespace views {
namespace {

TEST_F(ViewsTest, TheMenuBarIsReachedByItsAccessKeysAndF10AndGivesTheKeyboardBack)
{
    showOverTheCore();
    const auto title = [&](int index) {
        return menuTitle(index)->property("contentItem").value<QObject*>()->property("text").toString();
    };

    EXPECT_EQ(title(0), "File");
    QTest::keyPress(&view, Qt::Key_Alt, Qt::AltModifier);
    settle();
    EXPECT_EQ(title(0), "<u>F</u>ile");
    EXPECT_EQ(title(5), "<u>H</u>elp");
    shoot("menu-access-keys");
    QTest::keyRelease(&view, Qt::Key_Alt, Qt::AltModifier);
    settle();
    EXPECT_EQ(title(0), "File");
    EXPECT_EQ(openMenu(), -1) << "Alt alone opens nothing";

    // The entry of the menu at `index` that is current, and its first and last entries that can be chosen.
    const auto current = [&](int index) { return menu(index)->property("currentIndex").toInt(); };
    const auto choosable = [&](int index, bool first) {
        int found = -1;
        for (int at = 0; at < menu(index)->property("count").toInt(); ++at) {
            const QQuickItem* entry = entryOf(menu(index), at);
            const bool canBeChosen =
                entry->isVisible() && entry->isEnabled() && entry->property("highlighted").isValid();
            if (canBeChosen && (found < 0 || !first))
                found = at;
        }
        return found;
    };

    // Each title by its own letter, with its first entry current, and none of them types into the search field,
    // which has the keyboard. Up goes round from the first entry to the last, and Down back to the first.
    const QList<std::pair<Qt::Key, int>> accessKeys{{Qt::Key_F, 0}, {Qt::Key_E, 1}, {Qt::Key_D, 2},
                                                    {Qt::Key_V, 3}, {Qt::Key_T, 4}, {Qt::Key_H, 5}};
    for (const auto& [letter, index] : accessKeys) {
        key(letter, Qt::AltModifier);
        EXPECT_EQ(openMenu(), index) << title(index).toStdString();
        EXPECT_EQ(current(index), choosable(index, true)) << title(index).toStdString();
        key(Qt::Key_Up);
        EXPECT_EQ(current(index), choosable(index, false)) << title(index).toStdString();
        key(Qt::Key_Down);
        EXPECT_EQ(current(index), choosable(index, true)) << title(index).toStdString();
        key(Qt::Key_Escape);
        EXPECT_EQ(openMenu(), -1);
        EXPECT_EQ(focusedName(), "searchQuery") << "after " << title(index).toStdString();
    }
    EXPECT_EQ(item("searchQuery")->property("text").toString(), "");

    // F10 opens the first menu at its first entry; the arrows go on to the next ones and back round, each at its first
    // entry too.
    key(Qt::Key_F10);
    EXPECT_EQ(openMenu(), 0);
    EXPECT_EQ(current(0), choosable(0, true));
    shoot("menu-file-by-f10");
    key(Qt::Key_Right);
    EXPECT_EQ(openMenu(), 1);
    EXPECT_EQ(current(1), choosable(1, true));
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(openMenu(), 5);
    EXPECT_EQ(current(5), choosable(5, true));
    key(Qt::Key_Escape);
    EXPECT_EQ(openMenu(), -1);
    EXPECT_EQ(focusedName(), "searchQuery");

    // A click opens a menu with no entry current, for the pointer to choose.
    QTest::mouseClick(&view, Qt::LeftButton, {}, menuTitle(0)->mapToScene({10, 10}).toPoint());
    settle();
    EXPECT_EQ(openMenu(), 0);
    EXPECT_EQ(current(0), -1);
    key(Qt::Key_Escape);
}

// However fast the user types after a menu opens, by the pointer or by its access key, the key goes to that menu:
// Escape typed at once closes each of them, gives the keyboard back and leaves no title lit.
TEST_F(ViewsTest, EscapeTypedTheMomentAMenuOpensClosesIt)
{
    showOverTheCore();
    const int titles = inView("menuBar")->property("count").toInt();
    const auto title = [&](int index) { return menuTitle(index); };
    const auto openMenus = [&] {
        int open = 0;
        for (int index = 0; index < titles; ++index)
            open += menu(index)->property("visible").toBool();
        return open;
    };
    const auto litTitles = [&] {
        int lit = 0;
        for (int index = 0; index < titles; ++index)
            lit += title(index)->property("lit").toBool();
        return lit;
    };
    const QString focused = focusedName();
    const Qt::Key accessKeys[] = {Qt::Key_F, Qt::Key_E, Qt::Key_D, Qt::Key_V, Qt::Key_T, Qt::Key_H};
    ASSERT_EQ(titles, static_cast<int>(std::size(accessKeys)));
    for (int index = 0; index < titles; ++index) {
        QQuickItem* const opened = title(index);
        const std::string name = opened->property("text").toString().toStdString();
        const std::pair<const char*, std::function<void()>> openings[] = {
            {"a click",
             [&] {
                 QTest::mouseClick(&view, Qt::LeftButton, {}, opened->mapToScene({10, 10}).toPoint());
             }},
            {"its access key", [&] { QTest::keyClick(&view, accessKeys[index], Qt::AltModifier); }},
        };
        for (const auto& [way, open] : openings) {
            open();
            ASSERT_EQ(openMenus(), 1) << name << " by " << way;
            typeAhead({Qt::Key_Escape});
            QTest::mouseMove(&view, QPoint(5, view.height() - 5));
            settle();
            EXPECT_EQ(openMenus(), 0) << name << " by " << way;
            EXPECT_EQ(litTitles(), 0) << name << " by " << way;
            EXPECT_EQ(focusedName(), focused) << name << " by " << way;
        }
    }
}

// While a screen reader listens to the keys, the desktop's accessibility bridge holds each plain key until the reader
// has seen it, but lets a chord's shortcut through at once: the Alt of Alt+V can reach the window after V has opened
// the View menu. That late Alt leaves the menu open and ready for the arrow keys, and Alt with another title's letter
// still goes on to that menu.
TEST_F(ViewsTest, TheAltOfAnAccessKeyThatComesAfterItsMenuOpenedLeavesTheMenuOpen)
{
    showOverTheCore();
    const auto highlighted = [&](int menu) { return this->menu(menu)->property("currentIndex").toInt(); };
    const std::pair<Qt::Key, int> accessKeys[] = {{Qt::Key_F, 0}, {Qt::Key_E, 1}, {Qt::Key_D, 2},
                                                  {Qt::Key_V, 3}, {Qt::Key_T, 4}, {Qt::Key_H, 5}};
    for (const auto& [letter, index] : accessKeys) {
        QTest::keyPress(&view, letter, Qt::AltModifier);
        QTest::keyRelease(&view, letter, Qt::AltModifier);
        QTest::keyPress(&view, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(&view, Qt::Key_Alt, Qt::AltModifier);
        settle();
        ASSERT_EQ(openMenu(), index) << "menu " << index;
        key(Qt::Key_Down);
        EXPECT_GE(highlighted(index), 0) << "menu " << index;
        key(Qt::Key_Escape);
        EXPECT_EQ(openMenu(), -1);
    }
    key(Qt::Key_V, Qt::AltModifier);
    ASSERT_EQ(openMenu(), 3);
    key(Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(openMenu(), 5) << "Alt+H in the open View menu";
    key(Qt::Key_Escape);
    EXPECT_EQ(openMenu(), -1);
    EXPECT_EQ(focusedName(), "searchQuery");
}

// Qt takes the keyboard from the program a moment after a window that it counted as having it has gone, unless the
// display tells of another window of the program getting it, as after a dialog that closed before the window manager
// had given it the keyboard. The display still gives the keys to the main window then, which takes the keyboard back.
TEST_F(ViewsTest, AWindowThatTheDisplayStillGivesTheKeysToTakesTheKeyboardBackWhenQtCountsItGone)
{
    showOverTheCore();
    awaitLibrary();
    // What the display tells as the keyboard leaves the window, which here it does not.
    xcb_connection_t* const connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_focus_out_event_t left{};
    left.response_type = XCB_FOCUS_OUT;
    left.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    left.mode = XCB_NOTIFY_MODE_NORMAL;
    left.event = static_cast<xcb_window_t>(view.winId());
    QSignalSpy changes(qGuiApp, &QGuiApplication::focusWindowChanged);
    xcb_send_event(connection, 0, left.event, XCB_EVENT_MASK_FOCUS_CHANGE, reinterpret_cast<const char*>(&left));
    xcb_flush(connection);
    ASSERT_TRUE(support::waitUntil([&] {
        return std::ranges::any_of(changes,
                                   [](const QVariantList& change) { return !change.value(0).value<QWindow*>(); });
    })) << "Qt never let the keyboard go";
    EXPECT_TRUE(support::waitUntil([&] { return view.isActive() && view.activeFocusItem(); }))
        << "the window with the keyboard: " << focusWindowName();
    // And keys reach its controls again.
    type("dance");
    EXPECT_EQ(item("searchQuery")->property("text").toString(), "dance");
}

// A key that the user types reaches the window once the window manager has given the keyboard back to it, as it
// does after a window of its own has closed: a key meant for an open menu is not lost meanwhile.
TEST_F(ViewsTest, AKeyForAMenuWaitsForTheKeyboardThatAnotherWindowHeldForAMoment)
{
    showOverTheCore();
    QWindow elsewhere;
    elsewhere.resize(200, 100);
    elsewhere.show();
    QQuickItem* const file = menuTitle(0);
    QTest::mouseClick(&view, Qt::LeftButton, {}, file->mapToScene({10, 10}).toPoint());
    settle();
    elsewhere.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere, static_cast<int>(support::patience.count())));
    ASSERT_TRUE(menu(0)->property("visible").toBool()) << "the menu closed with the keyboard";
    shoot("menu-while-another-window-has-the-keyboard");

    // Given back on the next turn, which the window manager then carries out.
    QTimer::singleShot(0, &view, [&] { view.requestActivate(); });
    key(Qt::Key_Escape);
    EXPECT_FALSE(menu(0)->property("visible").toBool()) << "the Escape was lost";
}

// Home and End go to the first and the last entry of an open menu, whether one is current or not.
TEST_F(ViewsTest, HomeAndEndGoToTheEndsOfAnOpenMenu)
{
    show();
    stage("addSomeStacks");
    settle();
    popUp("fileMenu");
    const auto current = [&] { return inView("fileMenu")->property("currentIndex").toInt(); };
    const int last = inView("fileMenu")->property("count").toInt() - 1;
    ASSERT_EQ(current(), -1);
    key(Qt::Key_End);
    EXPECT_EQ(current(), last);
    key(Qt::Key_Home);
    EXPECT_EQ(current(), 0);
    key(Qt::Key_Escape);
}

TEST_F(ViewsTest, TheViewMenusChooseTheListsAndTheDetailsContentAndOrderByRadioEntries)
{
    show();
    stage("addSomeStacks");
    settle();
    using Entries = QStringList;
    // Opens the View menu, or its Sort menu too, and tells what they show.
    const auto open = [&](const char* name, bool sort = false) {
        popUp(name);
        QObject* const menu = inView(name);
        if (!sort)
            return menuEntries(menu);
        const int last = menu->property("count").toInt() - 1;
        clickEntry(entryOf(menu, last));
        return menuEntries(subMenuOf(menu, last));
    };
    const auto entry = [&](const char* name, int index) { return entryOf(inView(name), index); };
    const auto sortEntry = [&](const char* name, int menu, int index) {
        return entryOf(subMenuOf(inView(name), menu), index);
    };
    EXPECT_EQ(open("viewMenu"), (Entries{"(x) All", "( ) Users", "( ) Hashtags", "( ) Music", "-", "Sort >"}));
    clickEntry(entry("viewMenu", 2));
    EXPECT_EQ(listFilter()->property("filterMode").toInt(), StackListFilter::Hashtags);
    EXPECT_EQ(open("viewMenu"), (Entries{"( ) All", "( ) Users", "(x) Hashtags", "( ) Music", "-", "Sort >"}));
    key(Qt::Key_Escape);
    // The user's own order has no direction.
    EXPECT_EQ(open("viewMenu", true), (Entries{"(x) User-Defined", "( ) Name", "( ) Date Added", "( ) Last Updated",
                                               "( ) Item Count", "-", "( ) Ascending (off)", "( ) Descending (off)"}));
    shoot("view-menu-sort");
    clickEntry(sortEntry("viewMenu", 5, 1));
    EXPECT_EQ(listFilter()->property("sortMode").toInt(), StackSortMode::ByName);
    open("viewMenu", true);
    clickEntry(sortEntry("viewMenu", 5, 6));
    EXPECT_EQ(listFilter()->property("sortOrder").toInt(), Qt::AscendingOrder);
    EXPECT_EQ(open("viewMenu", true), (Entries{"( ) User-Defined", "(x) Name", "( ) Date Added", "( ) Last Updated",
                                               "( ) Item Count", "-", "(x) Ascending", "( ) Descending"}));
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    // A list changed elsewhere checks its entry here too.
    listFilter()->setProperty("filterMode", StackListFilter::All);
    EXPECT_EQ(open("viewMenu").value(0), "(x) All");
    key(Qt::Key_Escape);

    // An account's details offer its kinds of content, the favourites only where it has them; a hashtag's, none.
    const auto details = [&](int row, const char* property, const QVariant& value) {
        stack(row)->setProperty(property, value);
        support::call(*inView("actions"), "showDetails", {QVariant::fromValue(stack(row))});
        settle();
    };
    details(0, "favoritesFilter", false);
    EXPECT_EQ(open("viewDetailsMenu"), (Entries{"(x) All", "( ) Avatar", "( ) Feed", "( ) Liked", "-", "Sort >"}));
    clickEntry(entry("viewDetailsMenu", 3));
    EXPECT_EQ(mediaOf(stack(0))->property("contentFilterMode").toInt(), MediaFilter::Liked);
    EXPECT_EQ(open("viewDetailsMenu", true),
              (Entries{"(x) Download Date", "( ) Create Date", "-", "(x) Newest first", "( ) Oldest first"}));
    clickEntry(sortEntry("viewDetailsMenu", 6, 4));
    EXPECT_EQ(mediaOf(stack(0))->property("sortOrder").toInt(), Qt::AscendingOrder);
    EXPECT_EQ(open("viewDetailsMenu", true).value(4), "(x) Oldest first");
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    support::call(*inView("actions"), "popScreen");
    settle();

    details(0, "favoritesFilter", true);
    EXPECT_EQ(open("viewDetailsMenu"),
              (Entries{"(x) All", "( ) Avatar", "( ) Feed", "( ) Liked", "( ) Favorites", "-", "Sort >"}));
    shoot("details-view-menu");
    key(Qt::Key_Escape);
    // Sources changed while the details are open are followed at once.
    stack(0)->setProperty("favoritesFilter", false);
    EXPECT_EQ(open("viewDetailsMenu"), (Entries{"(x) All", "( ) Avatar", "( ) Feed", "( ) Liked", "-", "Sort >"}));
    key(Qt::Key_Escape);
    support::call(*inView("actions"), "popScreen");
    settle();
    details(1, "state", MediaStack::DoneState);
    EXPECT_EQ(open("viewDetailsMenu"), (Entries{"(x) All", "-", "Sort >"}));
    key(Qt::Key_Escape);
}

} // namespace
} // namespace views
