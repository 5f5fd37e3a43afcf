#include <Dravelin/stacks/WatermarkOutcome.h>

#include <gtest/gtest.h>

namespace {

using Dravelin::ViewModel::WatermarkOutcome;
using Result = WatermarkOutcome::Result;

// A result without a row would go by its number and be told as an unexpected failure; a failure without a cause would
// name its file and nothing else.
TEST(WatermarkOutcomeTest, everyResultOfTheCoreHasItsRowAndEveryFailureItsCause)
{
    for (const Result result : corvane::dravelin::watermarkRemovingResults) {
        const WatermarkOutcome& outcome = WatermarkOutcome::of(result);
        SCOPED_TRACE(testing::Message() << "result " << static_cast<int>(result) << ", " << outcome.label);
        if (outcome.result != result) {
            ADD_FAILURE() << "no row";
        } else {
            const bool failed = result != Result::Succeeded && result != Result::Cancelled;
            EXPECT_EQ(!outcome.translatedCause().isEmpty(), failed);
            EXPECT_EQ(QString(outcome.label).startsWith("failed | "), failed);
        }
    }
    // One of a newer core.
    EXPECT_EQ(WatermarkOutcome::labelOf(Result(99)), "failed | error 99");
    EXPECT_EQ(WatermarkOutcome::of(Result(99)).translatedCause(), "Unexpected error occurred.");
}

} // namespace
