#pragma once

#include <Dravelin/main/LibraryMessage.h>
#include <Dravelin/main/Main.h>
#include <corvane/downloader/Results.h>

#include <optional>

namespace Dravelin::ViewModel {

/// What a load of the library, or the state that the main view model is left in, comes to for the user, in one
/// table: for each result of the core's load, its label in the analytics and the state it leaves; for each failure
/// state, the message that the window shows, with its buttons. Any thread; it holds no state.
class LibraryOutcome
{
public:
    using Result = corvane::dravelin::ApplicationContextLoadingResult;

    /// What the texts of a message name.
    struct Names
    {
        QString outputFolder;
        QString libraryJournal;
        int maxOutputFolderLength = 0;
        /// Why no file can be made in the output folder, as the system words it.
        QString outputFolderCause;
        /// Why the library's journal cannot be read and written, as the system words it.
        QString libraryJournalCause;
    };

    /// The label of a load's result in the analytics; one that has none of its own goes by its number.
    static QString label(Result result);
    /// The state that a failed load leaves; none for a result that changes nothing.
    static std::optional<Main::State> stateAfter(Result result);
    /// The message of a state, with its buttons. Empty for a state that has none.
    static LibraryMessage message(Main::State state, const Names& names);
};

} // namespace Dravelin::ViewModel
