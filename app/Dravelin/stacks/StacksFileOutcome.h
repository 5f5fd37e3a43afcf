#pragma once

#include <Dravelin/main/LibraryMessage.h>
#include <Dravelin/stacks/ImportExportStacksResult.h>

namespace Dravelin::ViewModel {

/// What an import or an export of subscriptions comes to for the user, in one table: for each result, the title and
/// text of the message that tells it. Any thread; it holds no state.
class StacksFileOutcome
{
public:
    using Result = ImportExportStacksResultNamespace::ImportExportStacksResult;

    /// The message of an import from `path`. It tells how many subscriptions were
    /// `added`, and why fewer than the file holds: `listedAlready` were in the list, or `problem` is what in the file
    /// refused it. Empty for a cancelled import, which is told nothing.
    static LibraryMessage imported(Result result, const QString& path, int added, const QString& problem,
                                   int listedAlready);
    /// The message of an export of `count` subscriptions to `path`; `problem` is the system's cause of a failed
    /// write, or empty.
    static LibraryMessage exported(Result result, const QString& path, int count, const QString& problem);
    /// Whether a row of the table tells the failure `result`; one without is told as an unexpected failure.
    static bool hasRow(Result result);
};

} // namespace Dravelin::ViewModel
