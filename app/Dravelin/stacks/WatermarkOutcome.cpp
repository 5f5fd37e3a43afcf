/*
 * Turns the result of a watermark removal into the texts shown or logged for it, by way of one
 * constant table. `of` finds the row, and `labelOf` goes through it, while `translatedCause` works
 * on a row already found. An unlisted result falls back to the row for an unexpected error, so
 * callers always get a valid reference, which stays good for the whole run.
 */
#include <Dravelin/stacks/WatermarkOutcome.h>

#include <QCoreApplication>

#include <algorithm>

namespace Dravelin::ViewModel {
namespace {

using Result = WatermarkOutcome::Result;

// The context in which the catalogs hold the stack's texts.
constexpr char textContext[] = "Dravelin::ViewModel::MediaStackWithoutWatermarks";

// QT_TRANSLATE_NOOP only marks a text for the translation tools and leaves it in its source
// language, which keeps the table constexpr. The context is written out in each row because those
// tools read literals; it must stay equal to `textContext`, or the lookup at run time finds no
// translation.
constexpr WatermarkOutcome outcomes[] = {
    {Result::Succeeded, "succeeded"},
    {Result::Cancelled, "cancelled"},
    {Result::DirectoryCreationError, "failed | directory creation error",
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStackWithoutWatermarks", "Directory creation error occurred."),
     /*aboutFolder=*/true},
    {Result::NotEnoughFreeDiskSpace, "failed | not enough free disk space error",
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStackWithoutWatermarks", "Not enough free disk space.")},
    {Result::FileOpeningError, "failed | file opening error",
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStackWithoutWatermarks", "File opening error occurred.")},
    {Result::FileCreatingError, "failed | file creating error",
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStackWithoutWatermarks", "File creation error occurred."),
     /*aboutFolder=*/true},
    {Result::WatermarkRemovingError, "failed | watermark removing error",
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStackWithoutWatermarks", "Deletion error occurred.")},
    {Result::UnexpectedError, "failed | unexpected error",
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStackWithoutWatermarks", "Unexpected error occurred.")},
    // What is wrong with the source itself: the file's name comes first, so these read on from it.
    {Result::NotAVideo, "failed | not a video",
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStackWithoutWatermarks", "not a video")},
    {Result::NoVideoTrack, "failed | no video track",
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStackWithoutWatermarks", "no video track")},
    {Result::FileCutShort, "failed | file cut short",
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStackWithoutWatermarks", "the file is cut short")},
    {Result::VideoTooSmall, "failed | video too small",
     QT_TRANSLATE_NOOP("Dravelin::ViewModel::MediaStackWithoutWatermarks", "too small to have a watermark")},
};

} // namespace

const WatermarkOutcome& WatermarkOutcome::of(Result result)
{
    const auto known = std::ranges::find(outcomes, result, &WatermarkOutcome::result);
    if (known != std::end(outcomes))
        return *known;
    // Dereferenced without a check, so the table must keep its row for UnexpectedError.
    return *std::ranges::find(outcomes, Result::UnexpectedError, &WatermarkOutcome::result);
}

QString WatermarkOutcome::labelOf(Result result)
{
    const WatermarkOutcome& outcome = of(result);
    // A row with another result means that `of` fell back. An unlisted 99 gives "failed | error
    // 99", while UnexpectedError itself matches its row and keeps that label.
    return outcome.result == result ? QString(outcome.label)
                                    : QString("failed | error %1").arg(static_cast<int>(result));
}

QString WatermarkOutcome::translatedCause() const
{
    // Translated on each call, so the text follows the translators installed at that moment.
    return cause ? QCoreApplication::translate(textContext, cause) : QString();
}

} // namespace Dravelin::ViewModel
