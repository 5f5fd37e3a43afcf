// The shipped program as a user meets it, against the stand-in site: how long it takes to become usable with a
// large library, what it costs while it waits, and how much memory a large subscription takes.

#include <measure/Figures.h>
#include <measure/Library.h>
#include <measure/Processes.h>
#include <support/Desktop.h>
#include <support/Files.h>
#include <support/Process.h>
#include <support/ProgramLines.h>
#include <support/site/StandInSite.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
namespace site = support::site;
using Clock = std::chrono::system_clock;
using namespace std::chrono_literals;

constexpr int librarySubscriptions = 100;
constexpr auto memorySampling = 200ms;

/// The sizes and spans of a full run, and their small counterparts in a quick one.
struct Sizes
{
    int largeLibrary = measure::sized(100'000, 1'000);
    int largeSubscription = measure::sized(5'000, 300);
    int rounds = measure::sized(5, 1);
    /// Long enough for the first covers and the start-up requests to have settled.
    std::chrono::seconds settling = measure::sized(5s, 1s);
    std::chrono::seconds idleSpan = measure::sized(20s, 2s);
};
/// What the scene graph logs for each frame that it draws, under `frameLogging`: the software loop's line, and that
/// of the loops that draw through OpenGL, as on a desktop with it.
constexpr std::string_view frameLines[] = {"Frame rendered with", "syncAndRender: frame rendered in"};
constexpr char frameLogging[] = "QT_LOGGING_RULES=qt.scenegraph.time.renderloop.debug=true";

/// The time at the start of a log line, such as "2026-12-28 20:26:53.709520 +0000 ...", which is in UTC.
Clock::time_point lineTime(std::string_view line)
{
    std::tm parts{};
    std::istringstream text{std::string(line.substr(0, 26))};
    double seconds = 0;
    text >> std::get_time(&parts, "%Y-%m-%d %H:%M:") >> seconds;
    if (!text)
        throw std::runtime_error("A log line without a time: " + std::string(line.substr(0, 80)));
    const auto minute = Clock::from_time_t(timegm(&parts));
    return minute + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

/// Where the first line of a drawn frame at or after `from` starts; npos where none is.
std::size_t nextFrame(std::string_view log, std::size_t from)
{
    std::size_t first = std::string_view::npos;
    for (const std::string_view line : frameLines)
        first = std::min(first, log.find(line, from));
    return first;
}

/// When the first frame was drawn after the core had loaded, if it has been.
std::optional<Clock::time_point> firstFrameAfterLoad(const std::string& log)
{
    const std::size_t event = log.find(support::libraryLoadedLine);
    if (event == std::string::npos)
        return {};
    const std::size_t eventLine = log.rfind('\n', event) + 1;
    const Clock::time_point loaded = lineTime(std::string_view(log).substr(eventLine));
    for (std::size_t frame = nextFrame(log, event); frame != std::string::npos; frame = nextFrame(log, frame + 1)) {
        const Clock::time_point drawn = lineTime(std::string_view(log).substr(log.rfind('\n', frame) + 1));
        if (drawn >= loaded)
            return drawn;
    }
    return {};
}

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

/// The main window, or nothing while it is not on the screen.
std::string mainWindow()
{
    return support::plainWindow("^Pelmora$");
}

/// The shipped program with a home of its own, started without its onboarding.
class Program
{
public:
    explicit Program(fs::path home) : m_home(std::move(home))
    {
        fs::create_directories(m_home / ".config/pelmora");
        // The web engine trusts what the sandbox's certificate database in the home folder trusts.
        fs::copy(fs::path(std::getenv("HOME")) / ".pki", m_home / ".pki", fs::copy_options::recursive);
        std::ofstream(m_home / ".config/pelmora/Pelmora.conf") << "[Settings]\nShowOnboardingScreen=false\n";
    }

    fs::path library() const { return m_home / "Videos/Pelmora"; }
    pid_t id() const { return m_process->id(); }

    void start()
    {
        m_started = Clock::now();
        m_process = std::make_unique<support::Process>(
            support::Command{"env", "HOME=" + m_home.string(), frameLogging, PELMORA_PROGRAM});
    }

    /// From the start to the first frame drawn after the core had loaded the library.
    double secondsToUsable()
    {
        std::optional<Clock::time_point> usable;
        if (!support::waitUntil([&] { return (usable = firstFrameAfterLoad(m_process->output())).has_value(); }))
            throw std::runtime_error("The program did not become usable:\n" + m_process->errors());
        return secondsBetween(m_started, *usable);
    }

    void key(const std::string& keys) const { support::pressKeys(window(), {keys}); }

    /// As the user closes it, through the window manager.
    void close()
    {
        if (!support::closeWindow(window(), [&] { return !m_process->isRunning(); }))
            throw std::runtime_error("The program did not end when its window was closed:\n" + m_process->errors());
        if (const int code = m_process->wait(); code != 0)
            throw std::runtime_error("The program ended with " + std::to_string(code));
    }

    /// Starts the program, waits until it is usable and closes it: the core makes the library of this version.
    void makeLibrary()
    {
        start();
        secondsToUsable();
        close();
    }

private:
    std::string window() const
    {
        std::string found;
        if (!support::waitUntil([&] { return !(found = mainWindow()).empty(); }))
            throw std::runtime_error("The program shows no window");
        return found;
    }

    const fs::path m_home;
    std::unique_ptr<support::Process> m_process;
    Clock::time_point m_started;
};

void sqlite(const fs::path& library, const std::string& script)
{
    support::run({"sqlite3", library / "data.sqlite", script});
}

/// The best of `rounds` starts of each, in turns.
void measureStart(const Sizes& sizes, Program& large, Program& empty)
{
    measure::Comparison best{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    for (int round = 0; round < sizes.rounds; ++round) {
        for (auto [program, seconds] : {std::pair{&large, &best.seconds}, {&empty, &best.yardstickSeconds}}) {
            program->start();
            *seconds = std::min(*seconds, program->secondsToUsable());
            program->close();
        }
    }
    measure::printRatio("Start to a usable window, " + measure::counted(sizes.largeLibrary) + " items", best,
                        "an empty library", 1.2);
}

void measureIdle(const Sizes& sizes, Program& program)
{
    program.start();
    program.secondsToUsable();
    std::this_thread::sleep_for(sizes.settling);
    const double before = measure::treeFigures(program.id()).cpuSeconds;
    std::this_thread::sleep_for(sizes.idleSpan);
    const double used = measure::treeFigures(program.id()).cpuSeconds - before;
    program.close();
    measure::printAmount("Idle CPU with " + measure::counted(sizes.largeLibrary) + " items",
                         used / std::chrono::duration<double>(sizes.idleSpan).count() * 100, "% of a core", 1);
}

std::size_t videoCount(const fs::path& folder)
{
    if (!fs::exists(folder))
        return 0;
    return static_cast<std::size_t>(std::count_if(fs::recursive_directory_iterator(folder), {}, [](const auto& entry) {
        return entry.path().extension() == ".mp4";
    }));
}

/// Resident memory of the program's own process and of the program with its helper processes.
struct Memory
{
    double own = 0;
    double all = 0;

    static Memory of(pid_t program)
    {
        return {measure::processFigures(program).value_or(measure::ProcessFigures{}).residentMegabytes,
                measure::treeFigures(program).residentMegabytes};
    }

    Memory operator+(const Memory& other) const { return {own + other.own, all + other.all}; }
    Memory operator-(const Memory& other) const { return {own - other.own, all - other.all}; }
    Memory operator/(double divisor) const { return {own / divisor, all / divisor}; }
};

void printMemory(const std::string& what, const Memory& memory)
{
    measure::printAmount(what + ", the program", memory.own, "MB");
    measure::printAmount(what + ", with helpers", memory.all, "MB");
}

/// Memory at rest, once the program is usable and its start has settled.
Memory restingMemory(const Sizes& sizes, Program& program)
{
    program.start();
    program.secondsToUsable();
    std::this_thread::sleep_for(sizes.settling);
    return Memory::of(program.id());
}

/// The memory of the program while `files` videos had been saved.
struct Sample
{
    double files = 0;
    Memory memory;
    std::vector<measure::HelperProcess> helpers;
};

/// The samples taken while between `from` and `to` videos had been saved, both included.
std::vector<Sample> samplesBetween(const std::vector<Sample>& samples, std::size_t from, std::size_t to)
{
    std::vector<Sample> chosen;
    std::copy_if(samples.begin(), samples.end(), std::back_inserter(chosen), [&](const Sample& sample) {
        return sample.files >= static_cast<double>(from) && sample.files <= static_cast<double>(to);
    });
    if (chosen.empty())
        throw std::runtime_error("No memory sample between " + std::to_string(from) + " and " + std::to_string(to) +
                                 " files");
    return chosen;
}

/// The mean of the samples. One sample alone would say more of the moment, such as a collection in the web engine,
/// than of the level.
Sample meanOf(const std::vector<Sample>& samples)
{
    Sample sum;
    for (const Sample& sample : samples)
        sum = {sum.files + sample.files, sum.memory + sample.memory};
    const auto count = static_cast<double>(samples.size());
    return {sum.files / count, sum.memory / count};
}

/// Tells on the error output, beside the figures, the mean memory of each helper process over the samples, and in
/// how many of them it ran: a renderer's memory rises and falls by megabytes as its page's script engine gathers
/// garbage and at times collects it, and a renderer that ends or starts moves the growth with helpers by its whole
/// size.
void describeHelpers(const std::string& when, const std::vector<Sample>& samples)
{
    struct Sums
    {
        std::string kind;
        int samples = 0;
        double resident = 0;
        double anonymous = 0;
    };
    std::map<pid_t, Sums> sums;
    for (const Sample& sample : samples) {
        for (const measure::HelperProcess& helper : sample.helpers) {
            Sums& sum = sums[helper.id];
            // A process that has ended, and is not yet reaped, has no arguments left to tell its kind.
            sum = {sum.kind.empty() ? helper.kind : sum.kind, sum.samples + 1, sum.resident + helper.residentMegabytes,
                   sum.anonymous + helper.anonymousMegabytes};
        }
    }
    for (const auto& [id, sum] : sums)
        std::fprintf(stderr, "%s, %s %d: %.1f MB resident, %.1f MB of its own, in %d of %zu samples\n", when.c_str(),
                     sum.kind.empty() ? "ended process" : sum.kind.c_str(), id, sum.resident / sum.samples,
                     sum.anonymous / sum.samples, sum.samples, samples.size());
}

/// A subscription of `largeSubscription` posts, all of them asked for, from its first update to the last file. Its
/// memory is level if it grows during the run by no more than the posts that it has saved take once it is at rest.
void measureSubscription(const Sizes& sizes)
{
    const int largeSubscription = sizes.largeSubscription;
    site::Posts posts = site::makePosts("big", largeSubscription);
    for (site::Post& post : posts)
        post.videoSize = 1'000;
    const site::StandInSite server({.accounts = {{.name = "big", .posts = posts}}, .pageSize = 50});

    Program program(support::makeTemporaryFolder() / "subscription");
    program.makeLibrary();
    // The account as a subscription that is not held to the depth limit and has nothing yet. It counts as updated
    // a moment ago, so that its run starts only when the user asks for it.
    sqlite(program.library(), "INSERT INTO Subscriptions VALUES (randomblob(16), 1, 'big', '', 1700000000, "
                              "strftime('%s', 'now'), 0, NULL, NULL, 0, 0, NULL, NULL, '{}'); "
                              "INSERT INTO SubscriptionsDownloadSettings "
                              "SELECT databaseId, NULL, NULL, 1, 1, 0, 0 FROM Subscriptions;");

    const Memory before = restingMemory(sizes, program);
    const auto started = Clock::now();
    program.key("F5"); // Update All
    std::vector<Sample> samples;
    if (!support::waitUntil(
            [&] {
                const Memory now = Memory::of(program.id());
                const std::size_t files = videoCount(program.library());
                samples.push_back({static_cast<double>(files), now, measure::helperProcesses(program.id())});
                std::this_thread::sleep_for(memorySampling);
                return files == static_cast<std::size_t>(largeSubscription);
            },
            30min))
        throw std::runtime_error("The subscription did not finish");
    const double took = secondsBetween(started, Clock::now());
    program.close();
    const Memory withItems = restingMemory(sizes, program);
    program.close();

    Memory peak = before;
    for (const Sample& sample : samples)
        peak = {std::max(peak.own, sample.memory.own), std::max(peak.all, sample.memory.all)};
    measure::printAmount("A subscription of " + measure::counted(largeSubscription) + " posts took", took, "s");
    printMemory("Memory at rest before it", before);
    printMemory("Memory at its peak", peak);
    printMemory("Memory at rest with its items", withItems);

    // From the second tenth of the files, once the feed's page is open and has settled, to the last tenth.
    const std::vector<Sample> earlySamples = samplesBetween(samples, largeSubscription / 10, largeSubscription / 5);
    const std::vector<Sample> lateSamples = samplesBetween(samples, largeSubscription * 9 / 10, largeSubscription);
    describeHelpers("At the second tenth of the files", earlySamples);
    describeHelpers("At the last tenth of the files", lateSamples);
    const Sample early = meanOf(earlySamples);
    const Sample late = meanOf(lateSamples);
    const Memory growth = late.memory - early.memory;
    // The program's own process holds the items; at rest its helpers hold none, and differ by a few megabytes
    // from one start to the next.
    const double items = (withItems - before).own * (late.files - early.files) / largeSubscription;
    measure::printRatio("Growth during the run, the program", growth.own, items, "MB", "those items at rest", 1);
    measure::printRatio("Growth during the run, with helpers", growth.all, items, "MB", "those items at rest", 1);
}

} // namespace

int main(int argc, char** argv)
{
    measure::readArguments(argc, argv);
    const Sizes sizes;
    {
        const site::StandInSite server;
        const fs::path homes = support::makeTemporaryFolder();
        Program empty(homes / "empty");
        Program large(homes / "large");
        empty.makeLibrary();
        large.makeLibrary();
        sqlite(large.library(), measure::libraryFillingScript(sizes.largeLibrary, librarySubscriptions));
        // Updated a moment ago, as by a user who starts the program daily: no update is due at start.
        sqlite(large.library(), "UPDATE Subscriptions SET lastUpdateDate = strftime('%s', 'now')");

        measureStart(sizes, large, empty);
        measureIdle(sizes, large);
    }
    measureSubscription(sizes);
}
