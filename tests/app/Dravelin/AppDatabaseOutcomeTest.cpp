#include <AppUtils/main/AppDatabaseOutcome.h>

#include <gtest/gtest.h>

#include <QMetaEnum>

namespace {

using AppUtils::Qml::AppDatabaseOutcome;
using Failure = AppDatabaseOutcome::Failure;

// A failure without a row would be told as one of no known cause, and a button without words would be blank.
TEST(AppDatabaseOutcomeTest, everyFailureOfTheWindowsDatabaseHasItsRowAndEveryButtonItsWords)
{
    const QMetaEnum failures = QMetaEnum::fromType<Failure>();
    ASSERT_GT(failures.keyCount(), 1);
    for (int index = 0; index < failures.keyCount(); ++index) {
        const auto failure = static_cast<Failure>(failures.value(index));
        SCOPED_TRACE(failures.key(index));
        EXPECT_TRUE(AppDatabaseOutcome::hasRow(failure));
        const QVariantMap message = AppDatabaseOutcome::message(failure, "/home/user/100%2 clips/app.db");
        EXPECT_TRUE(message.value("text").toString().contains("/home/user/100%2 clips/app.db") ||
                    failure == Failure::OtherFailure)
            << message.value("text").toString().toStdString();
        for (const QVariant& button : message.value("buttons").toList())
            EXPECT_FALSE(button.toMap().value("text").toString().isEmpty()) << button.toMap().value("action").toInt();
    }
}

} // namespace
