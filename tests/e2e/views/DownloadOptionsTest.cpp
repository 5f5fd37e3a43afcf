/*
 * Drives the dialog of the download options by keyboard and pointer, and checks what it shows
 * against what its view model holds. Each test shows the window, waits for the library and only
 * then opens the dialog. One test covers the content toggles and the reason given when none is
 * chosen; the other covers how the two date fields correct, refuse and clear what is typed.
 */
#include "ViewsTest.h"

#include <Dravelin/stacks/MediaStackListViewModel.h>

#include <support/qt/Qml.h>

#include <QQuickItem>
#include <QTest>

namespace views {
namespace {

TEST_F(ViewsTest, TheDownloadOptionsTogglesKeepTheKeyboardAndNothingToDownloadIsSaid)
{
    showOverTheCore();
    // Once the library has loaded, a download adds its stack.
    awaitLibrary();
    openDownloadOptions();
    ASSERT_TRUE(item("optionContent1"));
    const auto checked = [&](const char* name) { return item(name)->property("checked").toBool(); };
    // At most ten Tabs: if the toggle can't be reached by keyboard, the assertion below fails and
    // the test doesn't go round for ever.
    for (int step = 0; step < 10 && focusedName() != "optionContent1"; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "optionContent1");

    // Space and Return each toggle the one with the keyboard, which keeps it, ring and all.
    for (const Qt::Key pressed : {Qt::Key_Space, Qt::Key_Space, Qt::Key_Return, Qt::Key_Return}) {
        // Compared with the state just before each key, so a key that toggles twice or not at all
        // is caught. Four toggles in all leave Liked as it began, which is off: turning Feed off
        // below is then enough to leave nothing chosen.
        const bool before = checked("optionContent1");
        key(pressed);
        EXPECT_NE(checked("optionContent1"), before) << QTest::toString(pressed);
        EXPECT_EQ(focusedName(), "optionContent1") << QTest::toString(pressed);
        EXPECT_TRUE(item("optionContent1")->property("ringShown").toBool());
    }
    EXPECT_TRUE(checked("optionContent0")) << "Feed changed with Liked";
    EXPECT_FALSE(item("optionsUnavailable"));

    // With neither, Download is greyed and the options say why.
    key(Qt::Key_Backtab);
    ASSERT_EQ(focusedName(), "optionContent0");
    key(Qt::Key_Space);
    EXPECT_FALSE(checked("optionContent0"));
    EXPECT_FALSE(item("optionsDownload")->isEnabled());
    ASSERT_TRUE(item("optionsUnavailable"));
    EXPECT_EQ(item("optionsUnavailable")->property("text").toString(), "Choose Feed, Liked or both to download");
    // The reason is told to screen readers on the greyed button as well as shown.
    EXPECT_EQ(accessibleDescription("optionsDownload"), "Choose Feed, Liked or both to download");
    shoot("advanced-options-nothing");
    // It keeps inside the dialog with larger text too, as a wider font gives.
    auto* const dialog = inView("dialogLoader")->property("item").value<QQuickItem*>();
    ASSERT_TRUE(dialog);
    // The first pass adds 0 and measures the text at its usual size; the second adds 4 pixels to
    // that, so 13 would become 17.
    for (const int larger : {0, 4}) {
        QObject* const metrics = theme->property("textMetrics").value<QObject*>();
        metrics->setProperty("pixelSize", metrics->property("pixelSize").toInt() + larger);
        settle();
        const QRectF place = item("optionsUnavailable")->mapRectToScene(item("optionsUnavailable")->boundingRect());
        EXPECT_TRUE(liesInside(item("optionsUnavailable"), dialog))
            << "larger by " << larger << ": at " << place.x() << "," << place.y() << " of " << place.width() << "x"
            << place.height();
    }
    shoot("advanced-options-nothing-larger-text");
    key(Qt::Key_Return);
    // The keyboard is still on Feed, so Return turns it on again and the reason goes away.
    EXPECT_TRUE(checked("optionContent0"));
    EXPECT_FALSE(item("optionsUnavailable"));
    EXPECT_EQ(main->stackListViewModel()->totalStacksCount(), 0) << "Return on a toggle started the download";
}

TEST_F(ViewsTest, TheDownloadOptionsKeepTheDateRangeOrderedAndWithinItsYears)
{
    showOverTheCore();
    awaitLibrary();
    openDownloadOptions();
    ASSERT_TRUE(item("dateFrom"));
    // Replaces the whole text of a field as a user would. The closing Tab leaves the field, and
    // the checks after it read what became of the entry; an empty text just clears the field.
    const auto enter = [&](const char* field, const QString& text) {
        click(field);
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Delete);
        type(text);
        key(Qt::Key_Tab);
    };
    // Reads the date that the view model holds, where `shown` reads the field's own text. No valid
    // date gives an empty string, so "" stands for no bound.
    const auto bound = [&](const char* name) {
        const QDateTime bound = part("filtersViewModel")->property(name).toDateTime();
        return bound.isValid() ? bound.toString("yyyy-MM-dd") : QString();
    };
    const auto shown = [&](const char* field) { return item(field)->property("text").toString(); };

    enter("dateFrom", "2024-05-10");
    EXPECT_EQ(bound("dateFrom"), "2024-05-10");
    EXPECT_TRUE(item("optionsReset")->isEnabled());

    // An end before the start moves the start along.
    enter("dateTo", "2024-05-01");
    EXPECT_EQ(bound("dateTo"), "2024-05-01");
    EXPECT_EQ(bound("dateFrom"), "2024-05-01");
    EXPECT_EQ(shown("dateFrom"), "2024-05-01");

    // One day before the earliest date allowed, so it is moved up to that date and not refused.
    enter("dateFrom", "1999-12-31");
    EXPECT_EQ(shown("dateFrom"), "2000-01-01");
    // A day that does not exist, or no day at all, leaves the bound as it was, and the options say so.
    for (const char* typed : {"2024-02-30", "2023-13-45", "soon"}) {
        // February 2024 has 29 days, there is no month 13, and "soon" is no date. Each is refused
        // in turn, so the bound stays at 2000-01-01 throughout.
        enter("dateFrom", typed);
        EXPECT_EQ(shown("dateFrom"), "2000-01-01") << typed;
        ASSERT_TRUE(item("dateRefused")) << typed << " was given up without a word";
        EXPECT_TRUE(item("dateRefused")->property("text").toString().contains(typed));
        EXPECT_EQ(accessibleDescription("dateFrom"), item("dateRefused")->property("text")) << typed;
        // Only the field that was refused carries the message, not its neighbour.
        EXPECT_NE(accessibleDescription("dateTo"), item("dateRefused")->property("text")) << typed;
    }
    shoot("advanced-options-date-refused");
    enter("dateFrom", "2000-01-02");
    EXPECT_FALSE(item("dateRefused")) << "a day that was taken leaves the word about the one before";
    enter("dateTo", "");
    EXPECT_EQ(bound("dateTo"), "");
    shoot("advanced-options-dates");

    click("optionsReset");
    EXPECT_EQ(shown("dateFrom"), "");
    EXPECT_EQ(bound("dateFrom"), "");
}

} // namespace
} // namespace views
