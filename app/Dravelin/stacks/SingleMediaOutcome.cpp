/*
 * Maps each result of a single post's download to its label, error, window words, notice and
 * refetch words, from one constant table. Lookups by result go through `of`, which falls back to
 * the unexpected-error row, while `showing` goes the other way, from an error to the row whose
 * window words fit it. The rows hold untranslated literals, and `translated` and `refetchFailure`
 * turn them into the user's language when they are called. There is no mutable state, so the calls
 * need no order among themselves.
 */
#include <Dravelin/stacks/SingleMediaOutcome.h>

#include <QCoreApplication>

#include <algorithm>

namespace Dravelin::ViewModel {
namespace {

using Result = SingleMediaOutcome::Result;
using Error = SingleMediaOutcome::Error;
using Notice = SingleMediaOutcome::Notice;

// The context in which the single-post stack's tr() looks its texts up, and in which the catalogs hold these.
constexpr char textContext[] = "Dravelin::ViewModel::SingleMediaStack";

// The macro only marks the literal for the translation catalogs and leaves it as it is. The lookup
// itself happens in translated(), so the text follows whichever translators are installed at that
// moment.
constexpr const char* wentWrong =
    QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack", "Oops! Something went wrong.");

// A row that stops early leaves its last fields at their defaults: no notice text, no retry, no
// refetch text. The photo post row, for one, ends after its notice text, so its notice offers no
// retry. A row with Notice::Text or Notice::ReplacingText must have a notice text, because the
// stack translates that field without a fallback. Window and notice texts are marked with the
// context in textContext and refetch texts with that in refetchContext; under another context the
// lookup would miss and give the English source.
constexpr SingleMediaOutcome outcomes[] = {
    {Result::Succeeded, "succeeded", Error::NoError, nullptr, nullptr, Notice::None},
    {Result::Cancelled, "cancelled", Error::NoError, nullptr, nullptr, Notice::None},
    {Result::DirectoryCreationError, "failed | download directory creation error",
     Error::DownloadDirectoryCreationError, wentWrong,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "An error occurred during the download. The directory couldn't be created. Select a new "
                       "folder in the settings and try again."),
     Notice::OutputFolder},
    {Result::NotEnoughFreeDiskSpace, "failed | not enough free disk space error", Error::NotEnoughFreeDiskSpace,
     wentWrong,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "An error occurred during the download. Not enough disk space to download files. Free up "
                       "your hard drive space and try again."),
     Notice::OutputFolder, nullptr, false,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStack",
                       "%1 couldn\u2019t be downloaded again: not enough free disk space.")},
    {Result::LoginRequired, "failed | login required error", Error::LoginRequiredError,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack", "Oops! Restricted TikTok video"),
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "This video has been flagged as potentially inappropriate. TikTok requires you to log in to "
                       "access the video."),
     Notice::Text,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "Failed to download the single video. It was flagged as potentially inappropriate on "
                       "TikTok. Log in to access the video."),
     false,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStack",
                       "%1 couldn\u2019t be downloaded again: TikTok requires you to log in to access it.")},
    {Result::InfoReceivingError, "failed | info receiving error", Error::InfoReceivingError, wentWrong,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "An error occurred during the download. The video information couldn't be retrieved. "
                       "Please, try again. If the issue persists, contact support."),
     Notice::Text,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "Failed to download the single video due to an information retrieval error."),
     true,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStack",
                       "%1 couldn\u2019t be downloaded again: its post couldn\u2019t be read. It may have been "
                       "removed from TikTok.")},
    // The window's words and the notice's differ, each as the user first read it.
    {Result::PhotoPostReceived, "failed | photo post received error", Error::PhotoPostReceivedError,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack", "Oops! It's a photo post."),
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "The app doesn't download photos yet, but we'll add this feature soon. In the meantime, "
                       "you can paste a link to a video post."),
     Notice::Text,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "This is a photo post. The app doesn\u2019t know how to download photos yet, but "
                       "we\u2019ll add this feature in the near future!")},
    {Result::MediaDownloadingError, "failed | media downloading error", Error::MediaDownloadingError, wentWrong,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "An error occurred during the download. The media data couldn't be retrieved. Please, try "
                       "again. If the issue persists, contact support."),
     Notice::Text,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "Failed to download the single video due to a media data download error."),
     true,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStack",
                       "%1 couldn\u2019t be downloaded again: its media data couldn\u2019t be retrieved.")},
    {Result::HostLookupError, "failed | host lookup error", Error::HostLookupError, wentWrong,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "An error occurred during the download. The name of the video's server couldn't be looked "
                       "up. Check your Internet connection and try again."),
     Notice::Text,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "Failed to download the single video: the name of its server couldn't be looked up."),
     true,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStack",
                       "%1 couldn\u2019t be downloaded again: the name of its server could not be looked up. "
                       "Check your Internet connection and try again.")},
    // A post that is not there yet may be there on a retry.
    {Result::PostNotFound, "failed | post not found error", Error::PostNotFoundError,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack", "This post does not exist"),
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "TikTok says that there is no post at this link: it was deleted, or the link is wrong. Check "
                       "the link and paste it again."),
     Notice::Text,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "Failed to download the single video: TikTok says that there is no post at its link."),
     true,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStack",
                       "%1 couldn\u2019t be downloaded again: TikTok says that its post no longer exists.")},
    {Result::UnexpectedError, "failed | unexpected error", Error::UnknownError, wentWrong,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack",
                       "Unexpected error. Please try downloading again. If the video is private or potentially "
                       "inappropriate, you need to log in to access it, as required by TikTok."),
     Notice::ReplacingText,
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::SingleMediaStack", "Failed to download the single video."), true},
};

// The context in which a subscription's stack looks up why an item did not come again.
constexpr char refetchContext[] = "Dravelin::ViewModel::MediaStack";
// Serves the rows without refetch words, such as the photo post and unexpected error rows, and
// results that have no row.
constexpr const char* notAgain =
    QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStack", "%1 couldn\u2019t be downloaded again.");

} // namespace

// The reference points into the constant table, so it stays valid for the whole run. After the
// fallback the row's own `result` differs from the one asked for, and labelOf() and
// refetchFailure() compare the two to notice that.
const SingleMediaOutcome& SingleMediaOutcome::of(Result result)
{
    // The projection compares only the `result` field of the rows.
    const auto known = std::ranges::find(outcomes, result, &SingleMediaOutcome::result);
    if (known != std::end(outcomes))
        return *known;
    // The iterator is dereferenced unchecked, so the table must keep its UnexpectedError row.
    return *std::ranges::find(outcomes, Result::UnexpectedError, &SingleMediaOutcome::result);
}

// The errors of the failing rows are distinct, so one error leads to one row.
const SingleMediaOutcome& SingleMediaOutcome::showing(Error error)
{
    // The title is required because the succeeded and cancelled rows carry NoError without any
    // window words. Without that condition, NoError would give a row whose title and text are
    // null.
    const auto shown = std::ranges::find_if(
        outcomes, [error](const SingleMediaOutcome& outcome) { return outcome.error == error && outcome.windowTitle; });
    // NoError ends here as well: no row with a title has it, so the caller still gets readable
    // words.
    return shown != std::end(outcomes) ? *shown : of(Result::UnexpectedError);
}

// Keeps unknown results apart in the statistics instead of counting them as unexpected errors.
QString SingleMediaOutcome::labelOf(Result result)
{
    const SingleMediaOutcome& outcome = of(result);
    // UnexpectedError itself matches its row and gives "failed | unexpected error". A value
    // without a row, say 99, gets the same row from of(), but 99 differs from that row's result,
    // so the label becomes "failed | error 99".
    return outcome.result == result ? QString(outcome.label)
                                    : QString("failed | error %1").arg(static_cast<int>(result));
}

// Meant for window and notice texts only; the refetch texts belong to another context and go
// through refetchFailure().
QString SingleMediaOutcome::translated(const char* text)
{
    return QCoreApplication::translate(textContext, text);
}

// The "%1" is still in the returned text, and the caller puts the file's name in.
QString SingleMediaOutcome::refetchFailure(Result result)
{
    const SingleMediaOutcome& outcome = of(result);
    // Comparing the results keeps one without a row on the general words, whatever the unexpected
    // row may hold. A photo post has a row but no refetch text, so it gets the general words too.
    const char* const text = outcome.result == result && outcome.refetchText ? outcome.refetchText : notAgain;
    return QCoreApplication::translate(refetchContext, text);
}

} // namespace Dravelin::ViewModel
