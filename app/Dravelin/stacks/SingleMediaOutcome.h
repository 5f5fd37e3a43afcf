#pragma once

#include <SubscriptionDownloader/stacks/MediaStackBase.h>
#include <corvane/downloader/Results.h>

#include <QString>

namespace Dravelin::ViewModel {

/// What one result of a single post's download is to the program, in one table: its label in the analytics, the
/// error that the stack shows, with the title and text of the single-video window for it, its notice, with the text
/// and whether that offers to try again, and why a subscription's item whose files were fetched again failed so. Any
/// thread; the rows are constant.
struct SingleMediaOutcome
{
    using Result = corvane::dravelin::SingleMediaReceivingResult;
    using Error = SubscriptionDownloader::ViewModel::MediaStackBase::Error;

    /// What the notice of a failed download is.
    enum class Notice
    {
        /// There is none: the download did not fail.
        None,
        /// The one of the output folder, which every stack shares and gives once while it is open.
        OutputFolder,
        /// Its own text, one more notice.
        Text,
        /// Its own text, in the place of the last such notice.
        ReplacingText,
    };

    Result result;
    const char* label;
    Error error;
    const char* windowTitle;
    const char* windowText;
    Notice notice;
    const char* noticeText = nullptr;
    bool noticeRetries = false;
    /// Holds "%1" for the file's name; where there is none, the file is said not to have come again.
    const char* refetchText = nullptr;

    /// A result that this program does not know fails as an unexpected one.
    static const SingleMediaOutcome& of(Result result);
    /// The outcome whose error the stack shows; an error that no failure gives is told as an unexpected one.
    static const SingleMediaOutcome& showing(Error error);
    /// The label in the analytics; a result that this program does not know goes by its number.
    static QString labelOf(Result result);
    /// One of the texts of the rows, translated.
    static QString translated(const char* text);
    /// Why an item's files could not be fetched again, where its folder is not to blame, with "%1" for its name.
    static QString refetchFailure(Result result);
};

} // namespace Dravelin::ViewModel
