#include <Dravelin/main/LibraryOutcome.h>

#include <gmock/gmock.h>

namespace {

using Dravelin::ViewModel::LibraryOutcome;
using Dravelin::ViewModel::Main;
using Result = LibraryOutcome::Result;

TEST(LibraryOutcomeTest, eachResultOfALoadHasItsLabelAndTheStateItLeaves)
{
    const struct
    {
        Result result;
        const char* label;
        std::optional<Main::State> state;
    } cases[] = {
        {Result::Success, "succeeded", Main::DoneState},
        {Result::DatabaseAlreadyExists, "failed | database already exists", std::nullopt},
        {Result::DatabaseVersionDowngradingError, "failed | database version downgrading error",
         Main::DowngradeRegistered},
        {Result::DatabaseCreationError, "failed | database creation error", Main::DatabaseCreatingFailed},
        {Result::DatabaseLoadingError, "failed | database loading error", Main::DatabaseLoadingFailed},
        {Result::CoreInitError, "failed | core init error", Main::SettingsLoadFailed},
        {Result::SubscriptionReceiversModeratorCreationError,
         "failed | subscription receivers moderator creation error", Main::DatabaseLoadingFailed},
        {Result::SingleMediaReceiverCreationError, "failed | error 7", Main::DatabaseLoadingFailed},
        {Result::WatermarkRemoverCreationError, "failed | error 8", Main::DatabaseLoadingFailed},
        {Result::LibraryInUseError, "failed | library in use", Main::LibraryInUse},
        {Result::DatabaseInUseError, "failed | database in use", Main::DatabaseInUse},
        {Result::OutputFolderNotWritableError, "failed | output folder not writable", Main::OutputFolderNotWritable},
        {Result::OutputFolderNotAFolderError, "failed | output folder not a folder", Main::OutputFolderNotAFolder},
        {Result::DatabaseDamagedError, "failed | database damaged", Main::DatabaseDamaged},
        {Result::NotALibraryError, "failed | not a library", Main::NotALibrary},
        {Result::OutputFolderMissingError, "failed | output folder missing", Main::OutputFolderMissing},
        {Result::OutputFolderPathTooLongError, "failed | output folder too long", Main::OutputFolderTooLong},
        {Result::OutputFolderLinkLoopError, "failed | output folder link loop", Main::OutputFolderLinkLoop},
        {Result::LibraryJournalNotAFileError, "failed | library journal not a file", Main::LibraryJournalNotAFile},
        {Result::LibraryJournalNotWritableError, "failed | library journal not writable",
         Main::LibraryJournalNotWritable},
        {Result::LibraryLinkLeadingOutError, "failed | library link leading out", Main::LibraryLinkLeadingOut},
        {Result::OutputFolderFullError, "failed | output folder full", Main::OutputFolderFull},
        {Result::OutputFolderLinkBrokenError, "failed | output folder link broken", Main::OutputFolderLinkBroken},
        // A result of a newer core goes by its number and changes nothing.
        {Result(99), "failed | error 99", std::nullopt},
    };
    for (const auto& [result, label, state] : cases) {
        EXPECT_EQ(LibraryOutcome::label(result), label);
        EXPECT_EQ(LibraryOutcome::stateAfter(result), state) << label;
    }
}

// A result without a row would go by its number and change nothing; a state without a message would leave the window
// without a word of it.
TEST(LibraryOutcomeTest, everyResultOfALoadHasItsRowAndEveryStateButThoseOfWorkUnderWayItsMessage)
{
    for (const Result result : corvane::dravelin::applicationContextLoadingResults) {
        SCOPED_TRACE(testing::Message() << "result " << static_cast<int>(result));
        const std::optional<Main::State> state = LibraryOutcome::stateAfter(result);
        EXPECT_TRUE(LibraryOutcome::label(result) != QString("failed | error %1").arg(static_cast<int>(result)) ||
                    state);
    }

    const std::set<Main::State> underWay = {Main::InitState, Main::LoadingState, Main::DoneState,
                                            Main::MoveState, Main::BackupState,  Main::ResetState};
    const QMetaEnum states = QMetaEnum::fromType<Main::State>();
    for (int index = 0; index < states.keyCount(); ++index) {
        const auto state = static_cast<Main::State>(states.value(index));
        EXPECT_EQ(LibraryOutcome::message(state, {}).isEmpty(), underWay.contains(state)) << states.key(index);
    }
}

TEST(LibraryOutcomeTest, aFailureThatLetsTheProgramGoOnIsAWarningThatTheUserMayClose)
{
    const Dravelin::ViewModel::LibraryMessage message = LibraryOutcome::message(Main::DatabaseInternalBackupFailed, {});
    EXPECT_FALSE(message.blocking);
    EXPECT_EQ(message.icon, "warning");
    QStringList buttons;
    for (const Dravelin::ViewModel::LibraryMessageButton& button : message.buttons)
        buttons << button.text + "/" + button.role;
    EXPECT_EQ(buttons, QStringList({"Continue/accept", "Quit/critical"}));

    for (const Main::State state : {Main::DoneState, Main::LoadingState, Main::MoveState})
        EXPECT_TRUE(LibraryOutcome::message(state, {}).isEmpty()) << state;
}

TEST(LibraryOutcomeTest, anOutputFolderOrJournalThatTakesNoWriteIsToldWithTheSystemsCause)
{
    const struct
    {
        Main::State state;
        LibraryOutcome::Names names;
        const char* told;
    } faults[] = {
        {Main::OutputFolderNotWritable,
         {.outputFolder = "/media/usb/%1", .outputFolderCause = "permission denied"},
         " cannot write to the output folder /media/usb/%1: permission denied. Make it writable and try again, or "
         "choose another output folder."},
        // Where the folder takes files again by the time that the message is made.
        {Main::OutputFolderNotWritable,
         {.outputFolder = "/media/usb/%1"},
         " cannot write to the output folder /media/usb/%1: it did not take a file when the library was opened. Make "
         "it writable and try again, or choose another output folder."},
        {Main::LibraryJournalNotWritable,
         {.libraryJournal = "/media/usb/%1/data.sqlite-wal", .libraryJournalCause = "read-only file system"},
         " cannot read and write the library's journal /media/usb/%1/data.sqlite-wal: read-only file system. Make it "
         "writable and try again, or choose another output folder."},
        {Main::LibraryJournalNotWritable,
         {.libraryJournal = "/media/usb/%1/data.sqlite-wal"},
         " cannot read and write the library's journal /media/usb/%1/data.sqlite-wal: it could not be read and "
         "written when the library was opened. Make it writable and try again, or choose another output folder."},
    };
    for (const auto& [state, names, told] : faults)
        EXPECT_THAT(LibraryOutcome::message(state, names).text.toStdString(), testing::EndsWith(told)) << state;
}

TEST(LibraryOutcomeTest, aFolderOrJournalNamedWithControlCharactersIsNamedOnOneLine)
{
    // A line end, a terminal's escape and a turn of the reading order, as names on the disk may hold.
    const QString folder = QString::fromUtf16(u"/home/user/a\r\nb\x1b[2J\u202ec");
    const LibraryOutcome::Names names{.outputFolder = folder, .libraryJournal = folder + "/data.sqlite-wal"};
    EXPECT_THAT(LibraryOutcome::message(Main::LibraryInUse, names).text.toStdString(),
                testing::StartsWith("The library in /home/user/a b[2Jc is in use"));
    EXPECT_THAT(LibraryOutcome::message(Main::LibraryJournalNotAFile, names).text.toStdString(),
                testing::StartsWith("The library's journal /home/user/a b[2Jc/data.sqlite-wal is not a file"));
}

} // namespace
