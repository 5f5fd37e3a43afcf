/*
 * Walks Result through Qt's meta-enum, so a failure added to the enumeration later must have a row
 * too, with no change here.
 */
#include <Dravelin/stacks/StacksFileOutcome.h>

#include <gtest/gtest.h>

#include <QMetaEnum>

namespace {

using Dravelin::ViewModel::StacksFileOutcome;
using Result = StacksFileOutcome::Result;

TEST(StacksFileOutcomeTest, everyFailureOfAnImportOrAnExportHasItsRow)
{
    const QMetaEnum results = QMetaEnum::fromType<Result>();
    // With no keys the loop below would check nothing and still pass.
    ASSERT_GT(results.keyCount(), 0);
    for (int index = 0; index < results.keyCount(); ++index) {
        const auto result = static_cast<Result>(results.value(index));
        // Told in words of their own, which no failure shares.
        if (result != Result::Success && result != Result::Cancelled) {
            EXPECT_TRUE(StacksFileOutcome::hasRow(result)) << results.key(index);
        }
    }
}

} // namespace
