/*
 * Turns the results of a run into a stack's state and error, and a stack's error into what the
 * user reads, by searching one constant table. apply() picks a row through weightiest() by the
 * results per source and passes on its state and error. notice() and shown() are given only an
 * error, not the result behind it, and find their row through describing(), so the error is the
 * one link between the two halves. The texts stay untranslated in the table and are translated at
 * each call. Nothing here is written after it is built, so the calls need no order among
 * themselves.
 */
#include <Dravelin/stacks/SubscriptionOutcome.h>

#include <Dravelin/stacks/MediaFilter.h>

#include <QCoreApplication>

#include <algorithm>
#include <set>

namespace Dravelin::ViewModel {
namespace {

using Result = SubscriptionOutcome::Result;
using State = SubscriptionOutcome::State;
using Error = SubscriptionOutcome::Error;
using Action = SubscriptionOutcome::Action;
using Notice = SubscriptionOutcome::Notice;
using Stack = SubscriptionDownloader::ViewModel::MediaStack;
using corvane::dravelin::MediaSourceType;

/// What a row does to the stack besides its state and error.
enum class Effect
{
    None,
    /// The run stopped at its part limit: the stack waits for the user.
    Limits,
    /// The run was stopped before its end: its next update goes on.
    Pauses,
};

/// The stack's line by its type; none where the generic line stands.
struct Words
{
    // The braces in the table fill these three by position, so their order must stay user,
    // hashtag, music. A null makes shown() keep the generic line.
    const char* user = nullptr;
    const char* hashtag = nullptr;
    const char* music = nullptr;
};

// For a line that reads the same whatever the stack's type is.
constexpr Words everyType(const char* text)
{
    return {text, text, text};
}

/// One outcome. A core result gives the row's state and error; the first row of an error, but for the one that
/// limits, holds what the views show of it and its notice. The rows with a result are in the order in which one
/// source's failure outweighs another's.
struct Row
{
    // Empty in the rows for errors that come from no run; weightiest() and label() can then never
    // pick them. The table's designated initialisers must follow the order of these fields, so
    // moving a field means reordering the rows that name it.
    std::optional<Result> result;
    /// Where the result counts for one source only.
    std::optional<MediaSourceType> source;
    // Null only in the rows without a result, which label() cannot reach. Rows that share a result
    // need the same label, as label() takes the first of them without looking at the source.
    const char* label;
    State state;
    // Empty for a cancelled run: apply() passes the empty value on, and describing() never matches
    // such a row.
    std::optional<Error> error;
    Effect effect = Effect::None;
    Words words = {};
    // Null where the line for a logged-in user serves the logged-out one as well.
    const char* loggedOutText = nullptr;
    Action action = MediaStack::NoStackAction;
    // NoStackAction here means the same button as `action`, not that there is no button: the row
    // of SettingsUnreadableError sets only `action`, and shown() gives SetAgainAction in both
    // cases.
    Action loggedOutAction = MediaStack::NoStackAction;
    // A MediaFilter value held as a number, or -1 where the row names no filter.
    int hiddenContent = -1;
    Notice notice = Notice::Shared;
    // Null stands for the generic notice. The "%1" is still in the text that notice() returns.
    const char* noticeText = nullptr;
    // Handed out inverted, as `decoratedName`: left at false, the name in the notice is decorated.
    bool plainName = false;
    bool noticeRetries = true;
};

// The stack's lines are in the catalogs' context of the views' texts, the notices' in that of the stack.
constexpr char lineContext[] = "Texts";
// QT_TRANSLATE_NOOP only marks a text for the catalogs and gives it back unchanged. The context
// written in each macro has to equal the constant used at the lookup, or no translation is found
// and the English text is shown.
constexpr char noticeContext[] = "Dravelin::ViewModel::MediaStack";

constexpr const char* genericLine = QT_TRANSLATE_NOOP("Texts", "Can't download clips");
constexpr const char* genericNotice =
    QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStack", "Failed to download clips from %1.");

// Order matters twice. Between results it is their weight: a feed that succeeded beside liked
// posts with NetworkError gives the NetworkError row, since Succeeded stands below the failures.
// Between rows of one error the first one speaks: InvalidName and InvalidType both give
// InvalidUserError, so with InvalidType on top the words about a missing account would no longer
// be found.
constexpr Row rows[] = {
    {.result = Result::Cancelled,
     .label = "cancelled",
     .state = Stack::DoneState,
     .error = std::nullopt,
     .effect = Effect::Pauses},
    {.result = Result::InvalidName,
     .label = "failed | invalid name",
     .state = Stack::ErrorState,
     .error = Stack::InvalidUserError,
     .words = {QT_TRANSLATE_NOOP("Texts", "Can't download clips because the account doesn't exist"),
               QT_TRANSLATE_NOOP("Texts", "Can't download clips because the hashtag doesn't exist"), genericLine},
     .notice = Notice::Own,
     .noticeText = QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStack",
                                     "Can\u2019t download content from %1 because the account or the hashtag "
                                     "doesn\u2019t exist."),
     .noticeRetries = false},
    {.result = Result::InvalidType,
     .label = "failed | invalid type",
     .state = Stack::ErrorState,
     .error = Stack::InvalidUserError},
    {.result = Result::DepthLimitReached,
     .label = "failed | depth download limit reached",
     .state = Stack::DoneState,
     .error = Stack::NoError,
     .effect = Effect::Limits,
     .words = {QT_TRANSLATE_NOOP("Texts", "Too many items are associated with this user."),
               QT_TRANSLATE_NOOP("Texts", "Too many items are associated with this hashtag."),
               QT_TRANSLATE_NOOP("Texts", "Too many items are associated with this music.")},
     .action = MediaStack::DownloadMoreAction},
    {.result = Result::DirectoryCreationError,
     .label = "failed | download directory creation error",
     .state = Stack::ErrorState,
     .error = Stack::DownloadDirectoryCreationError,
     .notice = Notice::FolderUnusable},
    {.result = Result::NoAccess,
     .source = MediaSourceType::Feed,
     .label = "failed | no access",
     .state = Stack::ErrorState,
     .error = Stack::PrivateUserError,
     .words = everyType(
         QT_TRANSLATE_NOOP("Texts", "Can\u2019t download. You don\u2019t have access to this private account")),
     .loggedOutText = QT_TRANSLATE_NOOP("Texts", "Log in to your account in-app to download private media"),
     .loggedOutAction = MediaStack::LogInAction,
     .notice = Notice::Own,
     .noticeText = QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStack",
                                     "Can\u2019t download content from %1 because it\u2019s a private account."),
     .noticeRetries = false},
    {.result = Result::NoAccess,
     .source = MediaSourceType::Liked,
     .label = "failed | no access",
     .state = Stack::ErrorState,
     .error = Stack::PrivateLikedError,
     .words = everyType(QT_TRANSLATE_NOOP(
         "Texts", "Can\u2019t download liked posts. Access to them is restricted by privacy settings")),
     .hiddenContent = MediaFilter::Liked,
     .noticeText = QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStack",
                                     "Liked posts of %1 cannot be downloaded because they are private."),
     .plainName = true,
     .noticeRetries = false},
    {.result = Result::NoAccess,
     .source = MediaSourceType::Favorites,
     .label = "failed | no access",
     .state = Stack::ErrorState,
     .error = Stack::PrivateFavoritesError,
     .words = everyType(
         QT_TRANSLATE_NOOP("Texts", "Can\u2019t download Favorites. Log in to this account in-app to access them")),
     .hiddenContent = MediaFilter::Favorites,
     .noticeText =
         QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStack",
                           "Favorites of %1 cannot be downloaded. Log in to this account in-app to access them."),
     .plainName = true,
     .noticeRetries = false},
    {.result = Result::InfoReceivingError,
     .label = "failed | subscription info receiving error",
     .state = Stack::ErrorState,
     .error = Stack::DownloadError},
    {.result = Result::MediaReceivingError,
     .label = "failed | subscription media receiving error",
     .state = Stack::ErrorState,
     .error = Stack::DownloadError},
    {.result = Result::MediaReceivingErrorOnServiceSide,
     .label = "failed | subscription media receiving tiktok error",
     .state = Stack::ErrorState,
     .error = Stack::ServiceInternalError,
     .words = everyType(QT_TRANSLATE_NOOP("Texts", "Can\u2019t download clips due to an internal TikTok error")),
     .notice = Notice::Own,
     .noticeText = QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStack",
                                     "Can\u2019t download clips from %1 due to an internal TikTok error.")},
    {.result = Result::NotEnoughFreeDiskSpace,
     .label = "failed | not enough free disk space error",
     .state = Stack::ErrorState,
     .error = Stack::NotEnoughFreeDiskSpace,
     .notice = Notice::DiskFull},
    {.result = Result::HostLookupError,
     .label = "failed | subscription media host not looked up",
     .state = Stack::ErrorState,
     .error = Stack::HostLookupError,
     .words = everyType(
         QT_TRANSLATE_NOOP("Texts", "Can't download clips because the name of their server couldn't be looked up")),
     .noticeText =
         QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStack",
                           "Failed to download clips from %1: the name of their server could not be looked up. "
                           "Check your Internet connection and try again.")},
    {.result = Result::NetworkError,
     .label = "failed | subscription media host unanswered",
     .state = Stack::ErrorState,
     .error = Stack::NetworkError},
    {.result = Result::MediaDownloadingError,
     .label = "failed | subscription media downloading error",
     .state = Stack::ErrorState,
     .error = Stack::PartiallyDownloadError,
     .words = everyType(QT_TRANSLATE_NOOP("Texts", "Some clips can't be downloaded")),
     .notice = Notice::Own,
     .noticeText = QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStack", "Failed to download some clips from %1.")},
    {.result = Result::UnexpectedError,
     .label = "failed | unexpected error",
     .state = Stack::ErrorState,
     .error = Stack::ParseError},
    {.result = Result::Succeeded, .label = "succeeded", .state = Stack::DoneState, .error = Stack::NoError},
    // The errors that the stack finds itself, before any run.
    {.label = nullptr,
     .state = Stack::ErrorState,
     .error = Stack::SettingsUnreadableError,
     .words = everyType(QT_TRANSLATE_NOOP(
         "Texts", "The settings of this subscription couldn't be read. Set them again to download it")),
     .action = MediaStack::SetAgainAction},
    {.label = nullptr, .state = Stack::ErrorState, .error = Stack::UnknownError},
};

// Translates at the moment of the call, so the text is in the language installed then.
QString stackText(const char* text)
{
    return QCoreApplication::translate(lineContext, text);
}

// The result of the search is dereferenced without a check, so the table must keep a row with
// Effect::Limits. With several, the first would count.
const Row* limitsRow()
{
    return &*std::ranges::find(rows, Effect::Limits, &Row::effect);
}

/// The row that tells of `error`; null for an error that no row names.
const Row* describing(Error error)
{
    // The row of the part limit carries NoError too and stands above Succeeded. Without the second
    // condition, a stack with no error would get the words and the button of the limit. The
    // pointer stays valid, as the table is static.
    const auto row = std::ranges::find_if(
        rows, [error](const Row& row) { return row.error == error && row.effect != Effect::Limits; });
    return row != std::end(rows) ? &*row : nullptr;
}

// Null both for a row without words for this type and for a type outside these three; shown()
// treats the two alike.
const char* wordsFor(const Words& words, StackTypeEnum::Type type)
{
    switch (type) {
    case StackTypeEnum::User:
        return words.user;
    case StackTypeEnum::Hashtag:
        return words.hashtag;
    case StackTypeEnum::Music:
        return words.music;
    }
    return nullptr;
}

// Empty for a source that gave no result and for a source type not listed here, so a row bound to
// such a source never matches.
std::optional<Result> resultOf(const corvane::dravelin::SubscriptionReceivingResult& result, MediaSourceType source)
{
    switch (source) {
    case MediaSourceType::Feed:
        return result.feed;
    case MediaSourceType::Liked:
        return result.liked;
    case MediaSourceType::Favorites:
        return result.favorites;
    default:
        return std::nullopt;
    }
}

/// The row of the result that outweighs the others; a run succeeds only where every source did.
const Row& weightiest(const corvane::dravelin::SubscriptionReceivingResult& result)
{
    // A set, so equal results of several sources count once and its size tells whether all of them
    // agree. A source without a result is left out and does not keep a run from succeeding.
    std::set<Result> present;
    for (const auto& value : {result.feed, result.liked, result.favorites})
        if (value)
            present.insert(*value);
    const auto given = [&](const Row& row) {
        if (!row.result || !present.contains(*row.result))
            return false;
        // Refuses success beside anything else, even a result that no row knows: Succeeded with
        // such a result matches no row and ends as UnexpectedError.
        if (*row.result == Result::Succeeded)
            return present.size() == 1;
        // NoAccess has one row per source. With a feed that succeeded and liked posts at NoAccess,
        // the feed's row is passed over and the liked posts' row is taken.
        return !row.source || resultOf(result, *row.source) == row.result;
    };
    const auto row = std::ranges::find_if(rows, given);
    // Also reached when no source gave a result. The UnexpectedError row must stay in the table,
    // as this second search is not checked.
    return row != std::end(rows) ? *row : *std::ranges::find(rows, Result::UnexpectedError, &Row::result);
}

} // namespace

QString SubscriptionOutcome::label(Result result)
{
    const auto row = std::ranges::find(rows, std::optional(result), &Row::result);
    // A result with the number 99 and no row would read "failed | error 99". Labels are not
    // translated.
    return row != std::end(rows) ? QString(row->label) : QString("failed | error %1").arg(static_cast<int>(result));
}

SubscriptionOutcome::Applied SubscriptionOutcome::apply(const corvane::dravelin::SubscriptionReceivingResult& result)
{
    const Row& row = weightiest(result);
    Applied applied{row.state, row.error, row.effect == Effect::Limits, row.effect == Effect::Pauses};
    // Liked posts that are private beside a feed that came whole leave an account that is done.
    if (row.error == Stack::PrivateLikedError && result.feed == Result::Succeeded)
        applied.state = Stack::DoneState;
    // The error stays PrivateLikedError even where the state was turned to done; from it shown()
    // still learns which items to hide.
    return applied;
}

SubscriptionOutcome::RunNotice SubscriptionOutcome::notice(Error error)
{
    const Row* const row = describing(error);
    // An error without a row gets the same values as a row that leaves its notice fields at their
    // defaults.
    if (!row)
        return {Notice::Shared, QCoreApplication::translate(noticeContext, genericNotice), true, true};
    const char* const text = row->noticeText ? row->noticeText : genericNotice;
    return {row->notice, QCoreApplication::translate(noticeContext, text), !row->plainName, row->noticeRetries};
}

SubscriptionOutcome::Shown SubscriptionOutcome::shown(State state, Error error, StackTypeEnum::Type type, bool limited)
{
    Shown shown;
    const Row* const row = describing(error);
    if (row) {
        shown.action = row->action;
        shown.loggedOutAction = row->loggedOutAction != MediaStack::NoStackAction ? row->loggedOutAction : row->action;
    }
    // The limit's button only fills gaps. For a limited stack with PrivateUserError, the logged-in
    // user gets DownloadMoreAction while the logged-out one keeps LogInAction; with
    // SettingsUnreadableError both keep SetAgainAction.
    if (limited) {
        if (shown.action == MediaStack::NoStackAction)
            shown.action = limitsRow()->action;
        if (shown.loggedOutAction == MediaStack::NoStackAction)
            shown.loggedOutAction = limitsRow()->action;
    }

    // Stands whenever nothing below replaces it, for a done stack too, so a filled text alone does
    // not mean that the stack failed.
    const char* text = genericLine;
    const char* loggedOutText = nullptr;
    // Where the limit has words they win over those of the error, and `loggedOutText` stays null,
    // so both users read about the limit. For a type without such words the error's line is tried
    // instead.
    if (const char* const limits = limited ? wordsFor(limitsRow()->words, type) : nullptr) {
        text = limits;
    } else if (state == Stack::ErrorState && row) {
        // A row such as NetworkError has no words, and the generic line is kept.
        if (const char* const words = wordsFor(row->words, type))
            text = words;
        loggedOutText = row->loggedOutText;
    }
    // Private liked posts beside a feed that came whole leave an account done, and still hidden.
    if (row)
        shown.hiddenContent = row->hiddenContent;
    shown.text = stackText(text);
    shown.loggedOutText = stackText(loggedOutText ? loggedOutText : text);
    return shown;
}

} // namespace Dravelin::ViewModel
