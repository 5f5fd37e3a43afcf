#pragma once

#include <corvane/downloader/Results.h>

#include <QString>

namespace Dravelin::ViewModel {

/// What one removal of a watermark comes to for the user, in one table: its label in the analytics and, for a
/// failure, the cause that its notice names after the file. Any thread; the rows are constant.
struct WatermarkOutcome
{
    using Result = corvane::dravelin::WatermarkRemovingResult;

    Result result;
    const char* label;
    /// Null where the removal did not fail.
    const char* cause = nullptr;
    /// The copy could not be written: the folder of the copies may tell why, in place of the cause.
    bool aboutFolder = false;

    /// A result that this program does not know fails as an unexpected one.
    static const WatermarkOutcome& of(Result result);
    /// The label in the analytics; a result that this program does not know goes by its number.
    static QString labelOf(Result result);
    /// The cause, translated; empty where the removal did not fail.
    QString translatedCause() const;
};

} // namespace Dravelin::ViewModel
