#pragma once

#include <Dravelin/stacks/MediaStack.h>
#include <Dravelin/stacks/StackOutcome.h>
#include <Dravelin/stacks/StackType.h>
#include <corvane/downloader/Results.h>

#include <optional>

namespace Dravelin::ViewModel {

/// What a subscription's run comes to for the user, in one table: for each result of the core, its label in the
/// analytics and the state and error that the stack takes; for each error, the stack's line, the first button of its
/// warning, the notice that tells of it and the items that it hides. A new failure reason is one row. Any thread; it
/// holds no state.
class SubscriptionOutcome
{
public:
    using Result = corvane::dravelin::ContentReceivingResult;
    using State = SubscriptionDownloader::ViewModel::MediaStack::State;
    using Error = SubscriptionDownloader::ViewModel::MediaStackBase::Error;

    /// What the first button of a stack's warning does, besides closing it.
    using Action = MediaStack::StackAction;

    /// How the notice of a failed run is given.
    enum class Notice
    {
        /// The output folder's, pinned and once for every stack: no folder for the downloads can be made there,
        FolderUnusable,
        /// or its disk is full.
        DiskFull,
        /// Under the key that the error notices of all stacks share, quietly while one of them is shown.
        Shared,
        /// One more notice, announced.
        Own,
    };

    /// The notice of a failed run: `text` holds "%1" for the stack's name, bare or decorated ("@", "#").
    struct RunNotice
    {
        Notice notice;
        QString text;
        bool decoratedName;
        bool offersRetry;
    };

    /// The state and error that a run's result leaves the stack in; an empty error keeps the one it has.
    struct Applied
    {
        State state;
        std::optional<Error> error;
        bool limited = false;
        bool paused = false;
    };

    /// What the views show of a stack, logged in or not.
    using Shown = StackOutcome;

    /// The label of one source's result in the analytics; one that this program does not know goes by its number.
    static QString label(Result result);
    /// What a run with these results per source leaves the stack in. One failure of a source outweighs another by
    /// the order of the table; a run succeeds only where every source did.
    static Applied apply(const corvane::dravelin::SubscriptionReceivingResult& result);
    /// The notice of a stack that a run has left in `error`.
    static RunNotice notice(Error error);
    /// What the views show of a stack in `state` with `error`. One held at its limit says so first, where its type
    /// has words for it.
    static Shown shown(State state, Error error, StackTypeEnum::Type type, bool limited);
};

} // namespace Dravelin::ViewModel
