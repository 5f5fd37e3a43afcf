/*
 * Starts a helper program as real processes and checks what they print, what they leave on disk
 * and how they end; the log, the request summary and the application database are tested within
 * the test's own process. The process tests follow one pattern: start, wait for a line that marks
 * the state wanted, act, then check the exit code and the files. They share the user's settings
 * file, the record of unsaved settings and the channel's folder, so a test first puts those that
 * it depends on into a known state.
 */
#include <Base/core/ApplicationDatabase.h>
#include <Base/log/Log.h>
#include <Base/log/Logger.h>
#include <Base/log/RequestResult.h>
#include <corvane/http/requests/HttpSimpleResponse.h>
#include <support/Files.h>
#include <support/MainThreadSyncs.h>
#include <support/PlantedChannel.h>
#include <support/Process.h>
#include <support/qt/Printers.h>

#include <instance/SeededSettingsChanges.h>

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <csignal>
#include <cstring>
#include <functional>

#include <unistd.h>

using namespace testing;
using support::Process;

namespace library {

// Its name is what a log source is matched against: "Shelf=i" below sets the threshold for loggers
// of this channel.
struct Channel
{
    static const char* name() { return "Shelf"; }
};

// Needs no members: the logger takes the type as a template argument, and the log line is expected
// to carry the type's name.
class Writer
{};

} // namespace library

namespace {

// The helper program is looked for beside the test's own binary, so both must be built into one
// folder. Qt needs the application object to exist before it can tell that folder.
std::string program()
{
    return QCoreApplication::applicationDirPath().toStdString() + "/base_instance";
}

// Waits for the line with its line break, so that a line still being written does not count. The
// start of the line is not checked: text that merely ends in `line` matches too.
bool says(const Process& process, const std::string& line)
{
    return support::waitUntil([&] { return process.output().find(line + '\n') != std::string::npos; });
}

std::filesystem::path logFolder()
{
    return QDir::homePath().toStdString() + "/.local/share/pelmora/Pelmora/Pelmora";
}

/// The program, started with the environment variables that `environment` names set or, left empty, unset.
support::Command started(const std::vector<std::string>& environment, std::vector<std::string> arguments)
{
    // For example, "XDG_RUNTIME_DIR=" with the argument "quit" becomes: env -u XDG_RUNTIME_DIR,
    // the program, quit. Variables to unset must come before those to set, as env takes no more
    // options after its first assignment.
    support::Command command{"env"};
    for (const std::string& variable : environment) {
        if (variable.ends_with('='))
            command.insert(command.end(), {"-u", variable.substr(0, variable.size() - 1)});
        else
            command.push_back(variable);
    }
    command.push_back(program());
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

/// The folder of the channel in the temporary folder, where there is no runtime folder.
std::filesystem::path temporaryChannelFolder()
{
    // The user's number keeps the folders of two users apart in the temporary folder that they
    // share. The name must match the one that the program forms itself.
    return std::filesystem::temp_directory_path() / ("PELMORA-" + std::to_string(::geteuid()));
}

TEST(Application, SecondStartHandsItsArgumentsToTheFirst)
{
    // The first place is read from this process's environment, so XDG_RUNTIME_DIR must be set
    // where the tests run; the second takes it away from the program to make it fall back.
    const struct
    {
        const char* name;
        std::vector<std::string> environment;
        std::filesystem::path folder;
    } places[] = {
        {"in the runtime folder", {}, std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "PELMORA"},
        {"in the temporary folder", {"XDG_RUNTIME_DIR="}, temporaryChannelFolder()},
    };
    for (const auto& [name, environment, folder] : places) {
        SCOPED_TRACE(name);
        const auto start = [&](std::vector<std::string> arguments) { return started(environment, arguments); };
        Process first(start({"pelmorark:/own"}));
        ASSERT_TRUE(says(first, "link <own>"));
        // Exactly the owner's rights and no others, or another user could reach the channel.
        EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);

        // One start with four arguments gives two lines: the first link is followed with its query
        // dropped, and the whole is handed on as one message joined by spaces, where the empty
        // argument shows as two spaces in a row.
        EXPECT_EQ(Process(start({"Grüße 😀", "", "pelmorark://AbC_12?x=1", "pelmorark://other"})).wait(), 0);
        ASSERT_TRUE(says(first, "link <AbC_12>"));
        EXPECT_TRUE(says(first, "message <Grüße 😀  pelmorark://AbC_12?x=1 pelmorark://other>"));

        // A message holds 1023 bytes at most, so 5000 letters arrive as 1023. In the next case
        // 1022 letters and a two-byte "ü" make 1024 bytes: a cut at 1023 would split the
        // character, so it is left out whole and 1022 remain.
        support::run(start({std::string(5000, 'x')}));
        EXPECT_TRUE(says(first, "message <" + std::string(1023, 'x') + '>'));
        // Cut where a character begins.
        support::run(start({std::string(1022, 'y') + "ü"}));
        EXPECT_TRUE(says(first, "message <" + std::string(1022, 'y') + '>'));

        support::run(start({"quit"}));
        EXPECT_EQ(first.wait(), 0);
        // Matched to the very end of the output, so that the order of release, 2 before 1, is
        // checked and nothing may be said after it.
        EXPECT_THAT(first.output(), EndsWith("y>\nmessage <quit>\nreleased 2\nreleased 1\nno singleton left\n"));
    }
}

TEST(Application, AChannelThatAnotherUserCouldHaveMadeIsNeverUsed)
{
    namespace fs = std::filesystem;
    const fs::path elsewhere = support::makeTemporaryFolder();
    const fs::path openRuntime = support::makeTemporaryFolder();
    fs::permissions(openRuntime, fs::perms::all);
    const struct
    {
        const char* name;
        std::vector<std::string> environment;
        fs::path folder;
        std::function<void()> plant;
    } places[] = {
        {"a folder open to all",
         {"XDG_RUNTIME_DIR="},
         temporaryChannelFolder(),
         [] {
             // The rights are set in a step of their own, because the process's umask takes bits
             // away from those that a new folder gets.
             fs::create_directory(temporaryChannelFolder());
             fs::permissions(temporaryChannelFolder(), fs::perms::all);
         }},
        {"a link to a folder elsewhere",
         {"XDG_RUNTIME_DIR="},
         elsewhere,
         [&] { fs::create_directory_symlink(elsewhere, temporaryChannelFolder()); }},
        {"a runtime folder open to all",
         {"XDG_RUNTIME_DIR=" + openRuntime.string()},
         openRuntime / "PELMORA",
         [&] { fs::create_directory(openRuntime / "PELMORA"); }},
    };
    for (const auto& [name, environment, folder, plant] : places) {
        SCOPED_TRACE(name);
        // Each case starts without the folder of the one before. Where that was a link, the link
        // alone is removed, not the folder that it leads to.
        fs::remove_all(temporaryChannelFolder());
        plant();
        // Planted in the real folder: in the case of the link that is the folder elsewhere, which
        // the program would reach through the link.
        const support::PlantedChannel planted(folder);
        // Without a channel in place the checks below would pass for nothing, as a start can't
        // connect to what is not there.
        ASSERT_TRUE(planted.planted()) << std::strerror(errno);
        Process start(started(environment, {"https://www.tiktok.com/@me/video/7001?private=1"}));
        EXPECT_TRUE(says(start, "owner")) << "the start handed its arguments over and ended: " << start.output();
        EXPECT_FALSE(planted.reached()) << "the start connected to the planted channel";
        start.signal(SIGTERM);
        start.wait();
    }
    // The other tests use this same folder, and one left open or as a link would make their starts
    // refuse it.
    fs::remove_all(temporaryChannelFolder());
}

TEST(Application, AStartThatMeetsAnOwnerOnItsWayOutWaitsForItAndRuns)
{
    Process first({program()});
    ASSERT_TRUE(says(first, "owner"));
    EXPECT_EQ(Process({program(), "quit slowly"}).wait(), 0);
    // The next start must come after this line: before it, the first is still an owner that takes
    // arguments, and the link would be handed over instead of waited with.
    ASSERT_TRUE(says(first, "ending"));

    Process next({program(), "pelmorark:/next"});
    EXPECT_TRUE(says(next, "owner")) << next.errors();
    EXPECT_EQ(first.wait(), 0);
    // The link has to be handled by the new owner itself; the check after it makes sure that the
    // old one did not get it as well.
    EXPECT_TRUE(says(next, "link <next>"));
    EXPECT_THAT(first.output(), Not(HasSubstr("next")));

    support::run({program(), "quit"});
    EXPECT_EQ(next.wait(), 0);
}

/// Runs the program as one step of a test of the settings, to its end; the lines that it said.
std::string settingsStep(const std::string& step)
{
    // Waits for the end, since the next step reads the settings that this one leaves on disk.
    Process process({program(), step});
    EXPECT_EQ(process.wait(), 0) << step << process.errors();
    return process.output();
}

/// Where the settings that an end could not store wait for the next start.
std::filesystem::path unsavedRecord()
{
    // Holds for the started program too as long as both use the same organisation and application
    // names, which decide the file of the default settings.
    return QSettings().fileName().toStdString() + ".unsaved";
}

// The first lines that the program prints for its settings; the tests compare only the beginning,
// as more output may follow. In the changed ones "none" stands for a key that was removed, and
// "x,y" for a list of two.
constexpr char storedSettings[] = "a=stored\nb=stored\nc=stored\n";
constexpr char changedSettings[] = "a=2\nb=none\nc=x,y\n";

TEST(Application, EndsSoonWhileTheDiskHoldsASettingsSaveAndTheNextStartKeepsWhatWasNotStored)
{
    settingsStep("--store-settings");
    EXPECT_THAT(settingsStep("--print-settings"), StartsWith(storedSettings));
    EXPECT_FALSE(std::filesystem::exists(unsavedRecord())) << "an end that stored everything leaves nothing to take up";

    Process held({program(), "--end-while-the-disk-holds-the-settings"});
    ASSERT_TRUE(says(held, "held")) << held.errors();
    support::expectASoonEnd(held, "application");

    // This start does two things: it prints the values taken from the record, and it stores them.
    // That is why the settings file is opened for the checks only after it.
    EXPECT_THAT(settingsStep("--print-settings"), StartsWith(changedSettings)) << "read at the next start";
    const QSettings stored;
    EXPECT_EQ(stored.value("Test/a"), 2);
    EXPECT_FALSE(stored.contains("Test/b"));
    EXPECT_EQ(stored.value("Test/c"), QStringList({"x", "y"}));
    EXPECT_FALSE(std::filesystem::exists(unsavedRecord())) << "taken up once stored";
    // The record is gone by now, so these values can only come from the settings file itself.
    EXPECT_THAT(settingsStep("--print-settings"), StartsWith(changedSettings)) << "and at the start after it";
}

TEST(Application, StoresWhatAnotherRoutineOfTheEndChangesAsItWaitsForItsWork)
{
    settingsStep("--store-settings");
    settingsStep("--change-the-settings-in-another-routine-of-the-end");
    // Each line shows one origin: `a` was changed by another routine of the end, `b` before the
    // end began, and `c` not at all. Losing the late change would leave `a` at "stored".
    EXPECT_THAT(settingsStep("--print-settings"), StartsWith("a=at the end\nb=before the end\nc=stored\n"));
}

TEST(Application, AnEndThatGaveUpOnTheDiskEndsWholeWhenTheDiskAnswersDuringTheExitsCleanup)
{
    // Each a piece of the end's work that the disk holds past the end's wait, and the settings that the next start
    // reads after it.
    const struct
    {
        const char* step;
        const char* settings;
    } ends[] = {
        {"--end-while-the-disk-holds-the-settings", changedSettings},
        {"--end-while-the-disk-holds-the-url-scheme", storedSettings},
        {"--end-while-the-disk-holds-a-database-close", storedSettings},
        {"--end-while-the-disk-holds-blocking-work", storedSettings},
        // A change that comes once the end is over is not made.
        {"--end-while-the-disk-holds-a-thread-that-then-changes-the-settings", "a=2\nb=stored\nc=stored\n"},
    };
    for (const auto& [step, settings] : ends) {
        // Stored afresh for each case, because some of the cases change the settings and the next
        // would start from those.
        settingsStep("--store-settings");
        Process held({program(), step, "--let-the-disk-go-after-the-exit"});
        ASSERT_TRUE(says(held, "held")) << step << held.errors();
        EXPECT_EQ(held.wait(), 0) << step << held.errors();
        // The exit code shows that the process did not crash when the disk answered late; this
        // line shows that the disk did answer, and the case was not passed over.
        EXPECT_THAT(held.output(), HasSubstr("settled")) << step;
        EXPECT_THAT(settingsStep("--print-settings"), StartsWith(settings)) << step;
    }
}

/// Where the desktop looks for the program that opens the links of its scheme.
std::filesystem::path urlSchemeEntry()
{
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation).toStdString() +
           "/pelmorark-handler.desktop";
}

TEST(Application, EndsSoonWhileTheDiskHoldsTheWriteOfTheLinksEntryAndTheNextStartWritesIt)
{
    // An entry that is there already is not written again, and the disk would have nothing to hold.
    std::filesystem::remove(urlSchemeEntry());
    Process held({program(), "--end-while-the-disk-holds-the-url-scheme"});
    ASSERT_TRUE(says(held, "held")) << held.errors();
    support::expectASoonEnd(held, "application");
    EXPECT_FALSE(std::filesystem::exists(urlSchemeEntry())) << "a write given up leaves no half of the entry";

    Process next({program(), "pelmorark:/next"});
    // Shows that the start is running, not that the entry is written; the write may come later, so
    // the file is waited for on its own.
    EXPECT_TRUE(says(next, "link <next>")) << next.errors();
    EXPECT_TRUE(support::waitUntil([] { return std::filesystem::exists(urlSchemeEntry()); }));
    EXPECT_THAT(support::readFile(urlSchemeEntry()), HasSubstr("x-scheme-handler/pelmorark"));
    support::run({program(), "quit"});
    EXPECT_EQ(next.wait(), 0);
}

TEST(Application, AStartThatReadTheSettingsWhileTheOwnerWasEndingReadsWhatTheOwnerCouldNotStore)
{
    settingsStep("--store-settings");
    Process owner({program()});
    ASSERT_TRUE(says(owner, "owner"));
    // The start that hands over this request ends at once with 0; the owner then prints "ending"
    // and stays on its way out, which is the moment at which the next start has to come.
    EXPECT_EQ(Process({program(), "quit while the disk holds the settings"}).wait(), 0);
    ASSERT_TRUE(says(owner, "ending"));

    // Starts while the owner still runs, when the file has the old values. It must read again once
    // the owner is gone, or it would print the stored ones.
    Process next({program(), "--print-settings-once-running"});
    EXPECT_EQ(owner.wait(), 0);
    EXPECT_EQ(next.wait(), 0) << next.errors();
    EXPECT_THAT(next.output(), StartsWith(changedSettings));
    EXPECT_EQ(QSettings().value("Test/a"), 2);
}

TEST(Application, EverySeededRunOfChangesEndedWhileTheDiskHoldsThemIsStoredWholeByTheNextStart)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // Both files go before each seed, so that the result depends on that seed's changes alone,
        // and a key left from an earlier seed cannot hide a lost one.
        std::filesystem::remove(QSettings().fileName().toStdString());
        std::filesystem::remove(unsavedRecord());
        Process held({program(), "--end-while-the-disk-holds-seeded-changes", std::to_string(seed)});
        ASSERT_EQ(held.wait(), 0) << "seed " << seed << ": the end waited for the disk";
        // Run for its effect and not for its output: as a start, it takes up the record and stores
        // it.
        settingsStep("--print-settings");

        QMap<QString, QString> stored;
        const QSettings file(QSettings().fileName(), QSettings::IniFormat);
        for (const QString& key : file.allKeys())
            stored.insert(key, instance::SeededSettingsChanges::shown(file.value(key)));
        // The same seed goes to the program and to the model here, so both make the same changes,
        // and a failing seed can be run again. Comparing all the keys finds one too many as well
        // as one lost.
        EXPECT_EQ(instance::SeededSettingsChanges::listed(stored), instance::SeededSettingsChanges(seed).result())
            << "seed " << seed;
        EXPECT_FALSE(std::filesystem::exists(unsavedRecord())) << "seed " << seed;
    }
}

TEST(Application, EndsSoonWhileTheDiskHoldsTheRecordOfTheUnsavedSettingsTooAndTheNextStartIsNotHeldByIt)
{
    settingsStep("--store-settings");
    // The program has to be running before the pipe is made: a start lets go of a record that it
    // cannot use, and would remove the pipe before the end came to it.
    Process held({program(), "--end-while-the-disk-holds-the-settings"});
    ASSERT_TRUE(says(held, "held")) << held.errors();
    // A pipe that nobody reads takes no write, as a disk that holds every write, and gives the next start no read.
    support::run({"mkfifo", unsavedRecord().string()});
    support::expectASoonEnd(held, "application");

    // Whatever the held end stored, the start reads no pipe: it says that the record is lost, and lets it go.
    EXPECT_THAT(settingsStep("--print-settings"), HasSubstr("ending"));
    // A pipe counts as existing too, so this shows that the pipe itself was removed.
    EXPECT_FALSE(std::filesystem::exists(unsavedRecord()));
}

TEST(Application, ARecordOfUnsavedSettingsThatIsDamagedChangesNoSettingAndGoes)
{
    // The held end stores nothing in the settings file, so these values are what each damaged
    // record below must leave in place. They need no storing again between the cases.
    settingsStep("--store-settings");
    {
        Process held({program(), "--end-while-the-disk-holds-the-settings"});
        ASSERT_TRUE(says(held, "held")) << held.errors();
        ASSERT_EQ(held.wait(), 0);
    }
    // Read after the program's end, when the record is complete; the cases cut short and changed
    // below are made from it, so that each is a single step away from a good one.
    const std::string whole = support::readFile(unsavedRecord());
    const struct
    {
        const char* name;
        std::string bytes;
    } damages[] = {
        {"empty", ""},
        {"cut short", whole.substr(0, whole.size() - 1)},
        {"a byte changed",
         [&] {
             // Flips one bit of the middle byte and leaves the length as it was, so that a check
             // of the length alone would miss it.
             std::string changed = whole;
             changed[changed.size() / 2] ^= 0x20;
             return changed;
         }()},
        {"another file's bytes", "[Test]\na=3\n"},
    };
    for (const auto& [name, bytes] : damages) {
        support::writeFile(unsavedRecord(), bytes);
        EXPECT_THAT(settingsStep("--print-settings"), StartsWith(storedSettings)) << name;
        EXPECT_FALSE(std::filesystem::exists(unsavedRecord())) << name;
    }
}

TEST(Application, OfSimultaneousStartsOneOwnsTheChannelEvenAfterAKill)
{
    for (int round = 0; round < 3; ++round) {
        // The later rounds start after an owner was killed, and so had no chance to clean up: what
        // it left behind must not keep a new one from owning the channel.
        std::list<Process> starts;
        for (int count = 0; count < 5; ++count)
            starts.emplace_back(support::Command{program()});

        const auto isOwner = [](const Process& start) { return start.output().starts_with("owner"); };
        // A start has decided once it says that it owns the channel or has ended. Counting the
        // owners earlier could miss one that is still trying.
        const auto hasDecided = [&](Process& start) { return isOwner(start) || !start.isRunning(); };
        ASSERT_TRUE(support::waitUntil([&] { return std::ranges::all_of(starts, hasDecided); }));
        ASSERT_EQ(std::ranges::count_if(starts, isOwner), 1);

        // The output stays after the kill, so the same test still tells the owner below: it ends
        // with 128 + 9 = 137, the others with 0.
        std::ranges::find_if(starts, isOwner)->signal(SIGKILL);
        for (Process& start : starts)
            EXPECT_EQ(start.wait(), isOwner(start) ? 128 + SIGKILL : 0);
    }
}

TEST(Application, FatalMessageReachesTheLogBeforeTheAbort)
{
    // An abort runs no destructors and no exit routines, so a line still held in a buffer would be
    // lost; finding it in the file shows that it was written out before.
    EXPECT_EQ(Process({program(), "--fatal"}).wait(), 128 + SIGABRT);
    EXPECT_THAT(support::readFile(logFolder() / support::listFiles(logFolder()).at(0)),
                HasSubstr("[fatal] last words ("));
}

TEST(Log, SourcesSetTheThresholdsOfPlacesAndLoggers)
{
    // What the checks below expect of these: a level that is not known still shows a trace, an
    // empty source is passed over, "i" is short for info, and "all" holds for the places that have
    // no source of their own.
    Base::Log::initialize({"Chatty=unknown", "", "Shelf=i", "all=warning"});
    Base::Log::trace("Chatty", "shown trace");
    Base::Log::info("Other", "hidden info");
    Base::Log::write("hidden default");
    Base::Log::write("shown error", Base::Log::ErrorLevel);
    const Base::Logger<library::Channel, library::Writer> logger;
    logger.trace(QString("hidden trace"));
    // A percent sign in a plain text stays as it is; in the next line "%1%" is a placeholder, and
    // 3 takes its place.
    logger.error(QString("100% Привет"));
    logger.info("%1% books", 3);
    // Shut down before the file is read, so that every line is in it; the path can still be asked
    // for afterwards.
    Base::Log::shutdown();

    const std::filesystem::path file = Base::Log::logFilePath().toStdString();
    EXPECT_EQ(file.parent_path(), logFolder());
    EXPECT_THAT(support::readFile(file),
                AllOf(HasSubstr("[trace] [Chatty] shown trace"), HasSubstr("[error] shown error"),
                      ContainsRegex("Shelf.*Writer.*100% Привет"), HasSubstr("3 books"), Not(HasSubstr("hidden"))));
}

TEST(RequestResult, SummaryKeepsItsSeparatorOutOfMessages)
{
    // Its messages begin with a space and hold the separator's bar, and the error's value sets
    // their length: 1 gives " a|bc".
    struct WordyCategory : boost::system::error_category
    {
        const char* name() const noexcept override { return "wordy"; }
        std::string message(int value) const override { return " a|b" + std::string(value, 'c'); }
    } wordy;

    EXPECT_EQ(Base::requestResultToString({.url = "http://one.test/"}), "http://one.test/ | succeeded");
    // The space and the bar are dropped, which makes "abc" of the first message. The second has
    // 404 times "c", of which 96 stay: with the four characters before them that is 100, counted
    // before the two are dropped.
    EXPECT_EQ(Base::requestResultToString({.error = {1, wordy}, .openError = {{404, wordy}}, .url = "u"}),
              "u | failed | 1: abc | 404: ab" + QString(96, 'c'));
}

TEST(ApplicationDatabase, KeepsValuesAndLocksOutOtherProcesses)
{
    const std::string path = support::makeTemporaryFolder() / "app.db";
    const support::Command select{"sqlite3", path, "SELECT value FROM meta"};
    {
        Base::ApplicationDatabase database(path);
        EXPECT_EQ(database.metaValue("name"), "");
        database.setMetaValue("name", "first");
        database.setMetaValue("name", "second");
        EXPECT_EQ(database.metaValue("name"), "second");
        // Another process cannot even read while the database is open here, so the command must
        // fail.
        EXPECT_NE(Process(select).wait(), 0);
    }
    // The end of the block does not mean that the file is free, as closing goes on after the
    // destructor; without this wait the command could still meet the lock.
    ASSERT_TRUE(Base::ApplicationDatabase::waitForClosing(std::chrono::minutes(1)));
    // A single line shows that the second value replaced the first and did not become another row.
    EXPECT_EQ(support::run(select), "second\n");
}

TEST(ApplicationDatabase, ClosesOffTheWindowsThreadAndOpensAgainOnceClosed)
{
    const std::string path = support::makeTemporaryFolder() / "app.db";
    // Each round opens the file right after the last one let go of it, when its closing may still
    // be under way, so the opening has to cope with that.
    for (const std::string value : {"first", "second", "third"}) {
        auto database = std::make_unique<Base::ApplicationDatabase>(path);
        database->setMetaValue("name", value);
        // Made after the value is set and before the database goes, so that only what the closing
        // does on this thread is counted.
        support::MainThreadSyncs syncs;
        database.reset();
        EXPECT_THAT(syncs.take(), IsEmpty()) << value;
    }
    EXPECT_EQ(Base::ApplicationDatabase(path).metaValue("name"), "third");
    ASSERT_TRUE(Base::ApplicationDatabase::waitForClosing(std::chrono::minutes(1)));
    // Closing wrote the log back into the file.
    EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
    EXPECT_EQ(support::run({"sqlite3", path, "SELECT value FROM meta"}), "third\n");
}

TEST(ApplicationDatabase, RefusesAndKeepsAFileThatIsNoDatabase)
{
    const std::string path = support::makeTemporaryFolder() / "app.db";
    support::writeFile(path, support::randomBytes(8192));
    EXPECT_THROW(Base::ApplicationDatabase{path}, Base::AppDbCreationError);
    // Relies on the same size giving the same bytes each time; the file must be exactly what was
    // written before the refusal.
    EXPECT_EQ(support::readFile(path), support::randomBytes(8192));
}

TEST(ApplicationDatabase, RefusesAFileOrJournalThatIsALinkOutOfItsFolderAndNamesIt)
{
    const std::filesystem::path folder = support::makeTemporaryFolder();
    const std::filesystem::path outside = support::makeTemporaryFolder() / "victim";
    for (const std::string suffix : {"", "-wal", "-journal"}) {
        SCOPED_TRACE(suffix);
        // Each case has a database name of its own, so the link of an earlier case is not in its
        // way. With "-wal" the link is "..app-wal.sqlite-wal", beside a database that does not
        // exist yet; with no suffix the database itself is the link.
        const std::string database = folder / ("..app" + suffix + ".sqlite");
        support::writeFile(outside, "kept");
        std::filesystem::create_symlink(outside, database + suffix);
        try {
            Base::ApplicationDatabase opened{database};
            ADD_FAILURE() << "opened through the link";
        } catch (const std::system_error& error) {
            EXPECT_THAT(error.what(), HasSubstr("link that leads out of its folder: " + database + suffix));
        }
        // The error alone is not enough: the file behind the link must not have been written
        // before the refusal.
        EXPECT_EQ(support::readFile(outside), "kept");
    }
    // One beside its target, in the same folder, is the user's own arrangement.
    support::writeFile(folder / "real.sqlite", "");
    std::filesystem::create_symlink(folder / "real.sqlite", folder / "near.sqlite");
    EXPECT_NO_THROW(Base::ApplicationDatabase{(folder / "near.sqlite").string()});
}

TEST(ApplicationDatabase, RefusesAndKeepsADatabaseWhosePagesAreDamaged)
{
    const std::string path = support::makeTemporaryFolder() / "app.db";
    support::run({"sqlite3", path,
                  "CREATE TABLE notes(text); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                  "WHERE i < 2000) INSERT INTO notes SELECT printf('note %d', i) FROM n;"});
    std::string bytes = support::readFile(path);
    // Matches SQLite's default page size. The file must be longer than 4 * 4096 = 16384 bytes, so
    // that the two pages replaced, bytes 4096 to 12287, lie within it and its length stays the
    // same.
    constexpr std::size_t pageSize = 4096;
    ASSERT_GT(bytes.size(), 4 * pageSize);
    // The header stays, so the file still passes for a database; the pages behind it are garbage.
    bytes.replace(pageSize, 2 * pageSize, support::randomBytes(2 * pageSize));
    support::writeFile(path, bytes);

    EXPECT_THROW(Base::ApplicationDatabase{path}, Base::AppDbCreationError);
    // The refusal must come without any repair or new file, so that whatever can still be saved
    // from the damaged one is left to the user.
    EXPECT_EQ(support::readFile(path), bytes);
}

} // namespace
