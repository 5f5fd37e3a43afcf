/*
 * Checks the rules that turn the outcome of a subscription run into what the user meets: the state
 * and error of its stack, the line and button the stack shows, and the notice about a failed run.
 * Almost every test walks a table of inputs and expected values, calling static functions of
 * SubscriptionOutcome that need no stack, network or disk. The first three tests cover how results
 * are labelled, merged and applied. The last two start from the stored error instead, so a new
 * error needs a row in both of their tables as well.
 */
#include <Dravelin/stacks/MediaFilter.h>
#include <Dravelin/stacks/SubscriptionOutcome.h>

#include <gtest/gtest.h>

namespace {

using Dravelin::StackTypeEnum::Hashtag;
using Dravelin::StackTypeEnum::Music;
using Dravelin::StackTypeEnum::User;
using Dravelin::ViewModel::MediaFilter;
using Dravelin::ViewModel::MediaStack;
using Dravelin::ViewModel::SubscriptionOutcome;
using Result = corvane::dravelin::ContentReceivingResult;
using Notice = SubscriptionOutcome::Notice;

// Flattens an outcome into one line, so that a failed comparison prints readable text and a single
// check covers all four values. An empty error reads as "kept", which is distinct from NoError:
// the first leaves the stack's error alone, the second replaces it. The flags appear only when
// set, so a cancelled run gives the number of DoneState followed by ", error kept, paused".
std::string describe(const SubscriptionOutcome::Applied& applied)
{
    // The state and the error are printed as their enum numbers, so a mismatch has to be looked up
    // in MediaStack.
    return "state " + std::to_string(applied.state) + ", error " +
           (applied.error ? std::to_string(*applied.error) : std::string("kept")) +
           (applied.limited ? ", limited" : "") + (applied.paused ? ", paused" : "");
}

// Gives each result to the feed alone, so no other source can outweigh it and the row shows the
// plain mapping from result to state and error. Several results share one error, such as
// InvalidType and InvalidName, and only the label tells these apart.
TEST(SubscriptionOutcomeTest, eachResultOfAFeedHasItsLabelAndLeavesTheStackInItsStateAndError)
{
    struct Case
    {
        Result result;
        const char* label;
        // Rows that list two values leave the limited and paused flags at their defaults.
        // Cancelled has to spell out false for limited in order to reach paused.
        SubscriptionOutcome::Applied applied;
    };
    const Case cases[] = {
        {Result::Succeeded, "succeeded", {MediaStack::DoneState, MediaStack::NoError}},
        {Result::Cancelled, "cancelled", {MediaStack::DoneState, std::nullopt, false, true}},
        {Result::InvalidType, "failed | invalid type", {MediaStack::ErrorState, MediaStack::InvalidUserError}},
        {Result::InvalidName, "failed | invalid name", {MediaStack::ErrorState, MediaStack::InvalidUserError}},
        {Result::DepthLimitReached,
         "failed | depth download limit reached",
         {MediaStack::DoneState, MediaStack::NoError, true}},
        {Result::InfoReceivingError,
         "failed | subscription info receiving error",
         {MediaStack::ErrorState, MediaStack::DownloadError}},
        {Result::MediaReceivingError,
         "failed | subscription media receiving error",
         {MediaStack::ErrorState, MediaStack::DownloadError}},
        {Result::MediaReceivingErrorOnServiceSide,
         "failed | subscription media receiving tiktok error",
         {MediaStack::ErrorState, MediaStack::ServiceInternalError}},
        {Result::DirectoryCreationError,
         "failed | download directory creation error",
         {MediaStack::ErrorState, MediaStack::DownloadDirectoryCreationError}},
        {Result::MediaDownloadingError,
         "failed | subscription media downloading error",
         {MediaStack::ErrorState, MediaStack::PartiallyDownloadError}},
        {Result::NetworkError,
         "failed | subscription media host unanswered",
         {MediaStack::ErrorState, MediaStack::NetworkError}},
        {Result::HostLookupError,
         "failed | subscription media host not looked up",
         {MediaStack::ErrorState, MediaStack::HostLookupError}},
        {Result::NotEnoughFreeDiskSpace,
         "failed | not enough free disk space error",
         {MediaStack::ErrorState, MediaStack::NotEnoughFreeDiskSpace}},
        {Result::NoAccess, "failed | no access", {MediaStack::ErrorState, MediaStack::PrivateUserError}},
        {Result::UnexpectedError, "failed | unexpected error", {MediaStack::ErrorState, MediaStack::ParseError}},
        // A result of a newer core goes by its number, and fails as an unexpected one.
        {Result(99), "failed | error 99", {MediaStack::ErrorState, MediaStack::ParseError}},
    };
    for (const Case& each : cases) {
        // Two checks follow, and the trace adds the row's label to the failure of either one.
        SCOPED_TRACE(each.label);
        EXPECT_EQ(SubscriptionOutcome::label(each.result), each.label);
        // Only the feed is named, which leaves the other sources empty. An empty source counts as
        // not requested and not as failed, or the Succeeded row could not end in DoneState with
        // NoError.
        EXPECT_EQ(describe(SubscriptionOutcome::apply({.feed = each.result})), describe(each.applied));
    }
}

// A result without a row would go by its number, and fail as an unexpected one.
TEST(SubscriptionOutcomeTest, everyResultOfTheCoreHasItsRow)
{
    // The fallback label is built from the number of the very result under test, so this catches a
    // missing row without repeating the expected texts. A new result passes here with any label of
    // its own; its exact wording is checked only by the table above.
    for (const Result result : corvane::dravelin::contentReceivingResults)
        EXPECT_NE(SubscriptionOutcome::label(result).toStdString(), "failed | error " + std::to_string(int(result)))
            << corvane::dravelin::logName(result);
    // The log names are checked complete by the compiler: each value that has one is walked too.
    for (int number = 0; number < 100; ++number)
        if (corvane::dravelin::logName(Result(number)) != corvane::dravelin::logName(Result(-1))) {
            // The count is used as a truth value: zero means that a value with a log name is
            // absent from the list. The name given for -1 stands for "no such result", so numbers
            // that share it are skipped. The probe stops at 99, so results need numbers below 100
            // to be seen. The number 99 itself must stay unassigned, because two tables use it as
            // the unknown result.
            EXPECT_TRUE(std::ranges::count(corvane::dravelin::contentReceivingResults, Result(number)))
                << "the walk misses " << corvane::dravelin::logName(Result(number));
        }
}

// Merges the results of up to three sources into one outcome. The error and the state are decided
// separately: private liked posts give PrivateLikedError in both of their rows beside a feed, yet
// the stack ends in DoneState when the feed was whole and in ErrorState when the feed had failed
// files.
TEST(SubscriptionOutcomeTest, theMostTellingResultOfTheSourcesDecidesAndARunSucceedsOnlyWhereEverySourceDid)
{
    struct Case
    {
        const char* name;
        // Filled by position: the feed, then the liked posts, then the favorites. Sources left out
        // at the end stay empty, and an earlier one is skipped with nullopt.
        corvane::dravelin::SubscriptionReceivingResult result;
        SubscriptionOutcome::Applied applied;
    };
    // Most rows pit two results against each other, and together they fix part of the ranking: a
    // full disk beats an unanswered host, which beats failed files. NoAccess depends on its place:
    // on the feed it means a private account, on a list only that list. With no source at all the
    // outcome is the same as for an unexpected result, so an empty run never passes for a success.
    const Case cases[] = {
        {"no source", {}, {MediaStack::ErrorState, MediaStack::ParseError}},
        {"every source whole",
         {Result::Succeeded, Result::Succeeded, Result::Succeeded},
         {MediaStack::DoneState, MediaStack::NoError}},
        {"a whole feed beside private liked posts",
         {Result::Succeeded, Result::NoAccess},
         {MediaStack::DoneState, MediaStack::PrivateLikedError}},
        {"a feed with failed files beside private liked posts",
         {Result::MediaDownloadingError, Result::NoAccess},
         {MediaStack::ErrorState, MediaStack::PrivateLikedError}},
        {"private favorites alone",
         {std::nullopt, std::nullopt, Result::NoAccess},
         {MediaStack::ErrorState, MediaStack::PrivateFavoritesError}},
        {"a private account outweighs its private lists",
         {Result::NoAccess, Result::NoAccess, Result::NoAccess},
         {MediaStack::ErrorState, MediaStack::PrivateUserError}},
        {"a stop outweighs a failure",
         {Result::MediaDownloadingError, Result::Cancelled},
         {MediaStack::DoneState, std::nullopt, false, true}},
        {"the limit outweighs private posts",
         {Result::DepthLimitReached, Result::NoAccess},
         {MediaStack::DoneState, MediaStack::NoError, true}},
        {"a full disk outweighs an unanswered host",
         {Result::NetworkError, Result::NotEnoughFreeDiskSpace},
         {MediaStack::ErrorState, MediaStack::NotEnoughFreeDiskSpace}},
        {"an unanswered host outweighs failed files",
         {Result::MediaDownloadingError, Result::NetworkError},
         {MediaStack::ErrorState, MediaStack::NetworkError}},
        {"a whole feed beside an unknown result",
         {Result::Succeeded, Result(99)},
         {MediaStack::ErrorState, MediaStack::ParseError}},
    };
    // One check per row, so the name is attached to it directly.
    for (const Case& each : cases)
        EXPECT_EQ(describe(SubscriptionOutcome::apply(each.result)), describe(each.applied)) << each.name;
}

// Covers the way from a stored state and error to the visible line. The limit comes before the
// error in the text, and the error gives a line only in ErrorState. The hidden content follows the
// error alone, whatever the state or the limit.
TEST(SubscriptionOutcomeTest, aStackShowsItsLimitFirstThenItsErrorAndOffersTheButtonThatHelps)
{
    struct Case
    {
        MediaStack::State state;
        MediaStack::Error error;
        Dravelin::StackTypeEnum::Type type;
        bool limited;
        const char* text;
        // The text and the button for a user who is not logged in. They differ from the pair for a
        // logged-in user only for a private account, where logging in can help.
        const char* loggedOutText;
        MediaStack::StackAction action = MediaStack::NoStackAction;
        MediaStack::StackAction loggedOutAction = MediaStack::NoStackAction;
        // -1 means that nothing is hidden; otherwise this is a MediaFilter value. The fields are
        // filled by position, so a row that sets it must also write out both actions, even when
        // they are NoStackAction.
        int hiddenContent = -1;
    };
    constexpr char generic[] = "Can't download clips";
    constexpr char tooManyOfAUser[] = "Too many items are associated with this user.";
    // The escapes are curly apostrophes, while other texts here use straight ones. The comparison
    // is exact, so swapping one for the other fails the row.
    constexpr char privateAccount[] = "Can\u2019t download. You don\u2019t have access to this private account";
    // The limit does not replace everything. A private account with the limit reached shows the
    // limit's text to both kinds of user and offers DownloadMoreAction, but a logged-out user
    // still gets LogInAction. The type matters too: InvalidUserError has its own line for a user
    // and for a hashtag, while music falls back to the generic one.
    const Case cases[] = {
        {MediaStack::DoneState, MediaStack::NoError, User, false, generic, generic},
        {MediaStack::DoneState, MediaStack::NoError, User, true, tooManyOfAUser, tooManyOfAUser,
         MediaStack::DownloadMoreAction, MediaStack::DownloadMoreAction},
        {MediaStack::DoneState, MediaStack::NoError, Hashtag, true, "Too many items are associated with this hashtag.",
         "Too many items are associated with this hashtag.", MediaStack::DownloadMoreAction,
         MediaStack::DownloadMoreAction},
        {MediaStack::DoneState, MediaStack::NoError, Music, true, "Too many items are associated with this music.",
         "Too many items are associated with this music.", MediaStack::DownloadMoreAction,
         MediaStack::DownloadMoreAction},
        // An error outside the error state is no line of its own, but its items are hidden all the same.
        {MediaStack::DoneState, MediaStack::PrivateLikedError, User, false, generic, generic, MediaStack::NoStackAction,
         MediaStack::NoStackAction, MediaFilter::Liked},
        {MediaStack::ErrorState, MediaStack::PrivateUserError, User, false, privateAccount,
         "Log in to your account in-app to download private media", MediaStack::NoStackAction, MediaStack::LogInAction},
        {MediaStack::ErrorState, MediaStack::PrivateUserError, User, true, tooManyOfAUser, tooManyOfAUser,
         MediaStack::DownloadMoreAction, MediaStack::LogInAction},
        {MediaStack::ErrorState, MediaStack::InvalidUserError, User, false,
         "Can't download clips because the account doesn't exist",
         "Can't download clips because the account doesn't exist"},
        {MediaStack::ErrorState, MediaStack::InvalidUserError, Hashtag, false,
         "Can't download clips because the hashtag doesn't exist",
         "Can't download clips because the hashtag doesn't exist"},
        {MediaStack::ErrorState, MediaStack::InvalidUserError, Music, false, generic, generic},
        {MediaStack::ErrorState, MediaStack::PrivateLikedError, User, false,
         "Can\u2019t download liked posts. Access to them is restricted by privacy settings",
         "Can\u2019t download liked posts. Access to them is restricted by privacy settings", MediaStack::NoStackAction,
         MediaStack::NoStackAction, MediaFilter::Liked},
        {MediaStack::ErrorState, MediaStack::PrivateFavoritesError, User, true, tooManyOfAUser, tooManyOfAUser,
         MediaStack::DownloadMoreAction, MediaStack::DownloadMoreAction, MediaFilter::Favorites},
        {MediaStack::ErrorState, MediaStack::PartiallyDownloadError, Hashtag, false, "Some clips can't be downloaded",
         "Some clips can't be downloaded"},
        {MediaStack::ErrorState, MediaStack::ServiceInternalError, Music, false,
         "Can\u2019t download clips due to an internal TikTok error",
         "Can\u2019t download clips due to an internal TikTok error"},
        {MediaStack::ErrorState, MediaStack::HostLookupError, User, false,
         "Can't download clips because the name of their server couldn't be looked up",
         "Can't download clips because the name of their server couldn't be looked up"},
        {MediaStack::ErrorState, MediaStack::SettingsUnreadableError, User, false,
         "The settings of this subscription couldn't be read. Set them again to download it",
         "The settings of this subscription couldn't be read. Set them again to download it",
         MediaStack::SetAgainAction, MediaStack::SetAgainAction},
        {MediaStack::ErrorState, MediaStack::NetworkError, User, false, generic, generic},
        {MediaStack::ErrorState, MediaStack::UnknownError, User, false, generic, generic},
    };
    for (const Case& each : cases) {
        // The rows have no names, so the trace is built from the four inputs, with the enums as
        // numbers.
        SCOPED_TRACE(testing::Message() << "state " << each.state << ", error " << each.error << ", type " << each.type
                                        << (each.limited ? ", limited" : ""));
        const SubscriptionOutcome::Shown shown =
            SubscriptionOutcome::shown(each.state, each.error, each.type, each.limited);
        EXPECT_EQ(shown.text, each.text);
        EXPECT_EQ(shown.loggedOutText, each.loggedOutText);
        EXPECT_EQ(shown.action, each.action);
        EXPECT_EQ(shown.loggedOutAction, each.loggedOutAction);
        EXPECT_EQ(shown.hiddenContent, each.hiddenContent);
    }
}

// Checks which notice announces a failed run, by the error alone: neither the type of the stack
// nor its limit is passed in.
TEST(SubscriptionOutcomeTest, eachFailedRunIsToldByItsOwnNoticeOrTheSharedOne)
{
    struct Case
    {
        MediaStack::Error error;
        // The kind is separate from the text: a full disk and an unusable folder use the generic
        // text but have kinds of their own, while a failed host lookup has its own text under the
        // shared kind.
        Notice notice;
        // The template is compared with %1 still in place, so the name is not yet filled in at
        // this point.
        const char* text;
        bool decoratedName;
        // False for the private and invalid accounts and for the private lists, where the same run
        // would meet the same refusal; true for the other errors in the table.
        bool offersRetry;
    };
    constexpr char generic[] = "Failed to download clips from %1.";
    const Case cases[] = {
        {MediaStack::NotEnoughFreeDiskSpace, Notice::DiskFull, generic, true, true},
        {MediaStack::DownloadDirectoryCreationError, Notice::FolderUnusable, generic, true, true},
        {MediaStack::PrivateLikedError, Notice::Shared,
         "Liked posts of %1 cannot be downloaded because they are private.", false, false},
        {MediaStack::PrivateFavoritesError, Notice::Shared,
         "Favorites of %1 cannot be downloaded. Log in to this account in-app to access them.", false, false},
        {MediaStack::PrivateUserError, Notice::Own,
         "Can\u2019t download content from %1 because it\u2019s a private account.", true, false},
        {MediaStack::InvalidUserError, Notice::Own,
         "Can\u2019t download content from %1 because the account or the hashtag doesn\u2019t exist.", true, false},
        {MediaStack::ServiceInternalError, Notice::Own,
         "Can\u2019t download clips from %1 due to an internal TikTok error.", true, true},
        {MediaStack::PartiallyDownloadError, Notice::Own, "Failed to download some clips from %1.", true, true},
        {MediaStack::HostLookupError, Notice::Shared,
         "Failed to download clips from %1: the name of their server could not be looked up. Check your Internet "
         "connection and try again.",
         true, true},
        {MediaStack::NetworkError, Notice::Shared, generic, true, true},
        {MediaStack::DownloadError, Notice::Shared, generic, true, true},
        {MediaStack::ParseError, Notice::Shared, generic, true, true},
        {MediaStack::UnknownError, Notice::Shared, generic, true, true},
        {MediaStack::SettingsUnreadableError, Notice::Shared, generic, true, true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::Message() << "error " << each.error);
        const SubscriptionOutcome::RunNotice notice = SubscriptionOutcome::notice(each.error);
        // These checks do not stop the test, so one run reports each wrong field of each row.
        EXPECT_EQ(notice.notice, each.notice);
        EXPECT_EQ(notice.text, each.text);
        EXPECT_EQ(notice.decoratedName, each.decoratedName);
        EXPECT_EQ(notice.offersRetry, each.offersRetry);
    }
}

} // namespace
