#include <Dravelin/stacks/SingleMediaOutcome.h>

#include <gtest/gtest.h>

namespace {

using Dravelin::ViewModel::SingleMediaOutcome;
using Result = SingleMediaOutcome::Result;

// A result without a row would fail as an unexpected one, and an error that no row shows would be told as one.
TEST(SingleMediaOutcomeTest, everyResultOfTheCoreHasItsRowAndEveryFailureItsWindow)
{
    for (const Result result : corvane::dravelin::singleMediaReceivingResults) {
        const SingleMediaOutcome& outcome = SingleMediaOutcome::of(result);
        SCOPED_TRACE(testing::Message() << "result " << static_cast<int>(result) << ", " << outcome.label);
        if (outcome.result != result) {
            ADD_FAILURE() << "no row";
        } else if (outcome.error != SingleMediaOutcome::Error::NoError) {
            EXPECT_STREQ(SingleMediaOutcome::showing(outcome.error).label, outcome.label) << "no window of its own";
        }
    }
}

} // namespace
