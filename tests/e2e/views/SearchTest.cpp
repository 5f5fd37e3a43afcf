#include "ViewsTest.h"

#include <QTest>

namespace views {
namespace {

TEST_F(ViewsTest, TypedNameGetsSuggestionsAndReturnStartsTheDownload)
{
    show();
    QTest::mouseMove(&view, QPoint(5, view.height() - 5)); // Hovering would choose a row too.
    type("dance");
    ASSERT_TRUE(item("suggestions"));
    EXPECT_EQ(focusedName(), "searchQuery");
    shoot("suggestions");

    // The first row is current, and says so to a screen reader, whose keyboard stays in the field.
    const auto selectedRows = [&] { return selectedEntries(); };
    EXPECT_EQ(selectedRows(), QStringList{"dance_official"});
    key(Qt::Key_Down);
    EXPECT_EQ(selectedRows(), QStringList{"dance.fan"}) << "Down moved nothing that a screen reader hears";

    // With the list open, Return chooses the current row instead of downloading.
    key(Qt::Key_Return);
    EXPECT_EQ(get("searchQuery").toString(), "dance.fan");
    EXPECT_FALSE(item("suggestions"));

    key(Qt::Key_Return);
    EXPECT_EQ(calls(), QStringList{"startDownload dance.fan"});
}

/// Keys that make the suggestion list's link to the typed name current, after that name.
struct LinkKeys
{
    const char* name;
    QString typed;
    QList<int> keys;
};

class TheLinkToTheTypedName : public ViewsTest, public testing::WithParamInterface<LinkKeys>
{};

TEST_P(TheLinkToTheTypedName, isReachedByKeyboardAndReturnFollowsIt)
{
    show();
    QTest::mouseMove(&view, QPoint(5, view.height() - 5)); // Hovering would make a row current.
    type(GetParam().typed);
    ASSERT_TRUE(item("suggestions"));
    for (const int pressed : GetParam().keys)
        key(pressed);
    ASSERT_TRUE(item("continueWithQuery")) << "the list has closed";
    EXPECT_TRUE(item("continueWithQuery")->property("highlighted").toBool());
    EXPECT_EQ(
        selectedEntries(),
        QStringList{item("continueWithQuery")->property("text").toString().remove(QChar(0x2068)).remove(QChar(0x2069))})
        << "a screen reader hears no entry chosen";
    EXPECT_FALSE(part("suggestionsViewModel")->property("currentQuerySelected").toBool());
    EXPECT_EQ(focusedName(), "searchQuery");
    shoot(QString("suggestions-link-") + GetParam().name);

    key(Qt::Key_Return);
    EXPECT_TRUE(part("suggestionsViewModel")->property("currentQuerySelected").toBool());
    EXPECT_EQ(part("suggestionsViewModel")->property("selectedSuggestionIndex").toInt(), -1);
    EXPECT_FALSE(item("suggestions"));
    EXPECT_EQ(focusedName(), "searchQuery");
}

// A search that found nothing leaves the link as the only entry, current at once.
INSTANTIATE_TEST_SUITE_P(
    Ways, TheLinkToTheTypedName,
    testing::Values(LinkKeys{"NothingFound", "nobody", {}},
                    LinkKeys{"DownPastTheLastRow", "dance", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}},
                    LinkKeys{"Tab", "dance", {Qt::Key_Tab}},
                    LinkKeys{"TabAfterBacktab", "dance", {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Tab}}),
    [](const testing::TestParamInfo<LinkKeys>& info) { return info.param.name; });

enum RowType
{
    HashtagRow = 0,
    AccountRow = 1,
    TrackRow = 2,
};

/// A typed name and the kinds of the rows that the search finds for it, in the core's order, with the row that is
/// current at first.
struct FirstRow
{
    const char* name;
    QString typed;
    QList<RowType> rows;
    int current;
};

class TheFirstCurrentRow : public ViewsTest, public testing::WithParamInterface<FirstRow>
{};

TEST_P(TheFirstCurrentRow, isOfTheKindThatTheMarkAsksFor)
{
    show();
    QTest::mouseMove(&view, QPoint(5, view.height() - 5)); // Hovering would make a row current.
    type(GetParam().typed);
    // The core's answer to the search: a cleared list, then the rows found, all named as typed.
    QVariantList rows;
    for (const RowType row : GetParam().rows)
        rows << QVariantMap{{"type", row}, {"title", "cats"}, {"avatar", ""}, {"mediaCount", 40}};
    stage("suggest", QVariantList());
    stage("suggest", rows);
    settle();
    ASSERT_TRUE(item("suggestions"));
    shoot(QString("suggestions-first-") + GetParam().name);

    key(Qt::Key_Return);
    EXPECT_EQ(part("suggestionsViewModel")->property("selectedSuggestionIndex").toInt(), GetParam().current);
    EXPECT_FALSE(item("suggestions"));
}

INSTANTIATE_TEST_SUITE_P(
    Marks, TheFirstCurrentRow,
    testing::Values(FirstRow{"HashChoosesTheHashtag", "#cats", {AccountRow, AccountRow, HashtagRow, HashtagRow}, 2},
                    FirstRow{"AtChoosesTheAccount", "@cats", {HashtagRow, TrackRow, AccountRow, AccountRow}, 2},
                    FirstRow{"HashWithoutAHashtagTakesTheFirstRow", "#cats", {AccountRow, TrackRow}, 0},
                    FirstRow{"AtWithoutAnAccountTakesTheFirstRow", "@cats", {TrackRow, HashtagRow}, 0},
                    FirstRow{"NoMarkTakesTheFirstRow", "cats", {HashtagRow, AccountRow}, 0}),
    [](const testing::TestParamInfo<FirstRow>& info) { return info.param.name; });

TEST_F(ViewsTest, TheLinkAloneKeepsItsPlaceWhileTabIsElsewhereAndNoMatchesIsAskedOnlyWhenThereAreNone)
{
    show();
    QTest::mouseMove(&view, QPoint(5, view.height() - 5)); // Hovering would make a row current.
    type("nobody");
    ASSERT_TRUE(item("continueWithQuery"));
    EXPECT_TRUE(item("noMatches"));

    // Tab goes on, and the list with it; back in the field, the list is there again with its link current.
    key(Qt::Key_Tab);
    EXPECT_NE(focusedName(), "searchQuery");
    EXPECT_FALSE(item("continueWithQuery"));
    key(Qt::Key_Backtab);
    ASSERT_EQ(focusedName(), "searchQuery");
    ASSERT_TRUE(item("continueWithQuery")) << "the list has not come back";
    EXPECT_TRUE(item("continueWithQuery")->property("highlighted").toBool());
    shoot("suggestions-link-after-tab");

    // Escape closes it, and Down opens it again.
    key(Qt::Key_Escape);
    EXPECT_FALSE(item("continueWithQuery"));
    key(Qt::Key_Down);
    ASSERT_TRUE(item("continueWithQuery")) << "Down does not open the list";
    key(Qt::Key_Return);
    EXPECT_TRUE(part("suggestionsViewModel")->property("currentQuerySelected").toBool());

    // Once the typed name is chosen, coming back to the field opens nothing.
    key(Qt::Key_Tab);
    key(Qt::Key_Backtab);
    EXPECT_FALSE(item("continueWithQuery"));

    // Beneath rows that the search found, the link stands alone.
    QTest::keySequence(&view, QKeySequence::SelectAll);
    type("dance");
    ASSERT_TRUE(item("continueWithQuery"));
    EXPECT_FALSE(item("noMatches"));
}

TEST_F(ViewsTest, UpFromTheLinkGoesBackToTheRowsAndAClickOnTheLinkFollowsIt)
{
    show();
    QTest::mouseMove(&view, QPoint(5, view.height() - 5));
    type("dance");
    key(Qt::Key_Tab);
    key(Qt::Key_Up);
    ASSERT_TRUE(item("continueWithQuery")) << "the list has closed";
    EXPECT_FALSE(item("continueWithQuery")->property("highlighted").toBool());
    key(Qt::Key_Return);
    EXPECT_EQ(get("searchQuery").toString(), "dance (original sound)") << "The last row was current";

    QTest::keySequence(&view, QKeySequence::SelectAll);
    type("nobody");
    ASSERT_TRUE(item("suggestions"));
    EXPECT_EQ(item("suggestions")->property("count").toInt(), 0);
    shoot("suggestions-none");
    click("continueWithQuery");
    EXPECT_TRUE(part("suggestionsViewModel")->property("currentQuerySelected").toBool());
    EXPECT_FALSE(item("suggestions"));
}

} // namespace
} // namespace views
