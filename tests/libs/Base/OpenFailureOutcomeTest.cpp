/*
 * Checks what a failed opening tells the user. The first test walks the failure enum through Qt's
 * meta-object, so a new enumerator is covered without a change here. The second compares whole
 * texts, since the path, the fixed words and the advice must join without a stray space or mark.
 */
#include <Base/system/OpenFailureOutcome.h>

#include <gtest/gtest.h>

#include <QMetaEnum>

namespace {

using Base::OpenFailureOutcome;
using Failure = OpenFailureOutcome::Failure;

// A failure without a row would show an empty message, and a button without words a blank one.
TEST(OpenFailureOutcomeTest, everyFailureHasItsRowAndEveryButtonItsWords)
{
    const QMetaEnum failures = QMetaEnum::fromType<Failure>();
    // An empty enum would let the loop below pass without checking anything.
    ASSERT_GT(failures.keyCount(), 1);
    for (int index = 0; index < failures.keyCount(); ++index) {
        const auto failure = static_cast<Failure>(failures.value(index));
        SCOPED_TRACE(failures.key(index));
        EXPECT_TRUE(OpenFailureOutcome::hasRow(failure));
        const QVariantMap message = OpenFailureOutcome::message(failure, "/home/user/a.mp4", {});
        EXPECT_FALSE(message.value("title").toString().isEmpty());
        const QVariantList buttons = message.value("buttons").toList();
        EXPECT_FALSE(buttons.isEmpty());
        for (const QVariant& button : buttons)
            EXPECT_FALSE(button.toMap().value("text").toString().isEmpty()) << button.toMap().value("action").toInt();
    }
}

TEST(OpenFailureOutcomeTest, aGoneFileIsNamedAsItStandsAndOnlyOneThatNothingFetchesGetsTheAdvice)
{
    // A turn of the reading order and a place mark, as names on the disk may hold.
    const QString path = QString::fromUtf16(u"/home/user/100%2 \u202eclips.mp4");
    // U+2068 and U+2069 isolate the path, so that the U+202E within it cannot turn the words that
    // follow.
    const QString named = QString(u'\u2068') + path + u'\u2069';
    EXPECT_EQ(OpenFailureOutcome::message(OpenFailureOutcome::Gone, path, "Paste the link.").value("text"),
              named + " is no longer there: it was moved or deleted. Paste the link.");
    // Without advice the text ends at the full stop, with no space left behind.
    EXPECT_EQ(OpenFailureOutcome::message(OpenFailureOutcome::Gone, path, {}).value("text"),
              named + " is no longer there: it was moved or deleted.");
    // The advice is handed over here too, and must not show.
    EXPECT_EQ(OpenFailureOutcome::message(OpenFailureOutcome::GoneFetchingAgain, path, "Paste the link.").value("text"),
              named + " is no longer there as it was saved: it was moved, deleted or changed. It is being downloaded "
                      "again.");
}

} // namespace
