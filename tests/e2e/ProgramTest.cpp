#include "ProgramTest.h"

#include "WindowText.h"

#include <corvane/webengine/EngineEnvironment.h>
#include <support/Desktop.h>
#include <support/Files.h>
#include <support/Wait.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

namespace {

/// The first of the window ids that xdotool prints, apart from `other`, or nothing while no window matches.
std::string firstWindow(const std::string& pattern, const std::string& other = {})
{
    try {
        std::istringstream windows(support::run({"xdotool", "search", "--onlyvisible", "--name", pattern}));
        for (std::string window; std::getline(windows, window);) {
            if (window != other)
                return window;
        }
    } catch (const std::exception&) {
    }
    return {};
}

/// The program of `command`, which begins with "env": the first word after it that neither sets a variable nor
/// takes one out (-u and its name).
support::Command::iterator programOf(support::Command& command)
{
    auto word = command.begin() + 1;
    while (word != command.end() && (*word == "-u" || word->find('=') != std::string::npos))
        word += *word == "-u" ? 2 : 1;
    return word;
}

/// Where the probe of the window thread's file-system calls writes them down, beside the record of the environment's
/// changes.
fs::path windowDiskCallsOf(const fs::path& environmentChanges)
{
    return environmentChanges.parent_path() / "window-disk-calls";
}

/// `command` with the probes of the environment's changes and of the window thread's file-system calls preloaded, in
/// front of any library that it preloads already, writing to `record`. The command then begins with "env" and its
/// variables.
support::Command withEnvironmentProbe(support::Command command, const fs::path& record)
{
    constexpr std::string_view preload = "LD_PRELOAD=";
    if (command.front() != "env")
        command.insert(command.begin(), "env");
    const auto variablesEnd = programOf(command);
    const auto preloaded = std::find_if(command.begin() + 1, variablesEnd,
                                        [&](const std::string& word) { return word.starts_with(preload); });
    const std::string probe = std::string(preload) + ENVIRONMENT_CHANGES_PROBE + ":" + WINDOW_DISK_CALLS_PROBE;
    if (preloaded == variablesEnd)
        command.insert(command.begin() + 1, probe);
    else
        *preloaded = probe + ":" + preloaded->substr(preload.size());
    command.insert(command.begin() + 1, "SUPPORT_ENVIRONMENT_CHANGES=" + record.string());
    command.insert(command.begin() + 1, "SUPPORT_WINDOW_DISK_CALLS=" + windowDiskCallsOf(record).string());
    // As a user starts it: the test's own start sets the engine's variable, which the program must set itself.
    command.insert(command.begin() + 1, {"-u", corvane::webengine::engineVariable});
    return command;
}

/// Whether the window is on the screen.
bool windowShown(const std::string& window)
{
    try {
        std::istringstream windows(support::run({"xdotool", "search", "--onlyvisible", "--name", "."}));
        for (std::string shown; std::getline(windows, shown);) {
            if (shown == window)
                return true;
        }
    } catch (const std::exception&) {
    }
    return false;
}

/// The window's title; empty if it has gone.
std::string windowName(const std::string& window)
{
    try {
        const std::string name = support::run({"xdotool", "getwindowname", window});
        return name.substr(0, name.find('\n'));
    } catch (const std::exception&) {
        return {};
    }
}

/// The lines of the program's output in which a view reports a fault: a warning with the address of its file, a
/// binding loop or a script error, also where the engine knows no file.
std::vector<std::string> viewFaults(const std::string& output)
{
    static constexpr std::string_view marks[] = {"qrc:/",        ".qml:",     "qml: ",         "<Unknown File>",
                                                 "Binding loop", "TypeError", "ReferenceError"};
    std::vector<std::string> faults;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (std::ranges::any_of(marks, [&](std::string_view mark) { return line.find(mark) != std::string::npos; }))
            faults.push_back(line);
    }
    return faults;
}

} // namespace

fs::path home()
{
    return std::getenv("HOME");
}

fs::path outputFolder()
{
    return home() / "Videos/Pelmora";
}

void skipOnboarding(const std::string& more)
{
    fs::create_directories(home() / ".config/pelmora");
    std::ofstream(home() / ".config/pelmora/Pelmora.conf") << "[Settings]\nShowOnboardingScreen=false\n" << more;
}

fs::path recordCalls(const std::string& program, int exitCode)
{
    const fs::path folder = home() / "recording";
    const fs::path record = folder / (program + ".txt");
    fs::create_directories(folder);
    std::ofstream(folder / program) << "#!/bin/sh\necho \"$@\" >> '" << record.string() << "'\nexit " << exitCode
                                    << "\n";
    fs::permissions(folder / program, fs::perms::owner_all);
    setenv("PATH", (folder.string() + ":" + std::getenv("PATH")).c_str(), 1);
    return record;
}

std::vector<std::string> recordedCalls(const fs::path& record)
{
    std::vector<std::string> calls;
    std::ifstream stream(record);
    for (std::string call; std::getline(stream, call);)
        calls.push_back(call);
    return calls;
}

ProgramTest::~ProgramTest()
{
    close();
}

void ProgramTest::close()
{
    if (!m_program || m_closed)
        return;
    m_closed = true;
    // The screen as the failure left it, before the window goes.
    if (HasFailure())
        shoot("failed");
    if (m_program->isRunning()) {
        if (!support::closeWindow(m_window, [&] { return !m_program->isRunning(); })) {
            // What stands in front of the window tells why: a question, most often.
            shoot("close-failed");
            ADD_FAILURE() << "the program did not end when its window was closed:\n" << m_program->errors();
            m_program->signal(SIGKILL);
        }
        EXPECT_EQ(m_program->wait(), 0) << m_program->errors();
    } else {
        // A walk that quit the program itself saw it end with 0; anything else, a crash above all, is a failure.
        EXPECT_EQ(m_program->wait(), 0) << "the program ended before it was closed:\n" << m_program->errors();
    }
    EXPECT_THAT(viewFaults(m_program->output() + m_program->errors()), testing::IsEmpty());
    const std::string changes = support::readFile(m_environmentChanges);
    EXPECT_TRUE(changes.empty()) << "the program changed its environment's table while other threads of it ran:\n"
                                 << changes;
    EXPECT_THAT(m_windows.strays(), testing::IsEmpty())
        << "windows that the walk did not open, or changes of the keyboard that it did not make";
    const std::string diskCalls = windowDiskCalls();
    EXPECT_TRUE(diskCalls.empty()) << "the window's thread made file-system calls once the window had shown:\n"
                                   << diskCalls;
    // What the program said about itself, and the windows that it showed, tell why a walk failed: a window that
    // went while the walk held it is named there with the step that made it.
    if (HasFailure()) {
        std::cerr << "The program's errors:\n"
                  << m_program->errors() << "\nIts windows, the main one " << m_window << ":\n";
        for (const support::WindowEvent& event : m_windows.events())
            std::cerr << support::describe(event) << '\n';
        std::cerr << std::flush;
    }
}

std::string ProgramTest::windowDiskCalls() const
{
    return support::readFile(windowDiskCallsOf(m_environmentChanges));
}

void ProgramTest::start()
{
    start(PELMORA_PROGRAM);
}

void ProgramTest::start(const fs::path& program, const std::vector<std::string>& arguments)
{
    support::Command command{program.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    launch(command);
    ASSERT_TRUE(mainWindowShown()) << "no window appeared";
}

void ProgramTest::launch(support::Command command)
{
    if (m_environmentChanges.empty())
        m_environmentChanges = fs::temp_directory_path() / "environment-changes";
    command = withEnvironmentProbe(std::move(command), m_environmentChanges);
    // The program's own arguments come after it, past the "env" and its variables.
    const auto program = programOf(command);
    // The usage events are logged then, whether or not this build has anybody to send them to.
    command.insert(program + 1, {"--log", "Feedback"});
    m_program = std::make_unique<support::Process>(command);
    m_windows.follow(m_program->id());
    m_closed = false;
}

std::chrono::steady_clock::duration ProgramTest::timedStart(const support::Command& command)
{
    const auto starting = std::chrono::steady_clock::now();
    launch(command);
    EXPECT_TRUE(support::waitUntil([&] { return !(m_window = support::plainWindow("^Pelmora$")).empty(); }))
        << "no window came\n"
        << m_program->errors();
    return std::chrono::steady_clock::now() - starting;
}

std::chrono::steady_clock::duration ProgramTest::yardstickStart(support::Command command)
{
    const fs::path own = support::makeTemporaryFolder();
    for (const char* made : {".config/pelmora/Pelmora.conf", ".pki"}) {
        fs::create_directories((own / made).parent_path());
        fs::copy(home() / made, own / made, fs::copy_options::recursive);
    }
    command.insert(command.begin() + 1, "HOME=" + own.string());
    const auto start = timedStart(command);
    if (m_window.empty())
        return start;
    support::activateFront(m_window);
    EXPECT_TRUE(coreLoaded()) << m_program->output();
    close();
    return start;
}

bool ProgramTest::mainWindowShown()
{
    const bool shown = support::waitUntil([&] {
        m_window = support::plainWindow("^Pelmora$");
        return !m_window.empty();
    });
    // A message that the program shows as it starts, over the window, takes the keyboard in its place.
    if (shown)
        support::activateFront(m_window);
    return shown;
}

bool ProgramTest::mainWindowVisible()
{
    return !support::plainWindow("^Pelmora$").empty();
}

bool ProgramTest::dialogShown(const std::string& pattern)
{
    return !shownDialog(pattern).empty();
}

std::string ProgramTest::shownDialog(const std::string& pattern)
{
    std::string dialog;
    // A window of that title may be on its way out as it is found, as the one that stands for a check until its answer
    // comes and another window of the same title takes its place. One that has gone before it took the keyboard is
    // not the dialog that is shown, which is looked for again.
    const auto activated = [&] {
        try {
            support::activateWindow(dialog);
            return true;
        } catch (const std::runtime_error&) {
            if (support::isShown(dialog))
                throw;
            return false;
        }
    };
    if (!support::waitUntil([&] { return !(dialog = firstWindow(pattern, m_window)).empty() && activated(); }))
        return {};
    return dialog;
}

void ProgramTest::typeFileName(const fs::path& path)
{
    // The dialog's completer lists the entries that begin with what is typed. /tmp holds the folders of every test
    // that runs beside this one, so the path is given from the home folder, near which nothing else begins as its
    // names do. It replaces a name that the dialog proposes.
    support::run({"xdotool", "key", "ctrl+a"});
    support::run({"xdotool", "type", "--delay", "20", "~/" + fs::relative(path, home()).string()});
}

bool ProgramTest::chooseFile(const std::string& shortcut, const std::string& title, const fs::path& path)
{
    key(shortcut);
    const std::string dialog = shownDialog(title);
    if (dialog.empty()) {
        ADD_FAILURE() << "no dialog " << title << " opened";
        return false;
    }
    typeFileName(path);
    support::run({"xdotool", "key", "Return"});
    // The dialog closes, or a warning opens in front of it. The completer's list is neither: it never has the
    // keyboard to itself, and goes with the dialog.
    std::string front;
    if (!support::waitUntil([&] {
            front = support::frontWindow(dialog);
            return !windowShown(dialog) || (!front.empty() && front != dialog);
        })) {
        ADD_FAILURE() << "the dialog " << title << " stayed open after Return";
        return false;
    }
    if (windowShown(dialog)) {
        ADD_FAILURE() << "the dialog " << title << " warned: " << windowName(front);
        return false;
    }
    if (!support::waitUntil([&] { return fs::exists(path); })) {
        std::vector<std::string> beside;
        for (const fs::directory_entry& entry : fs::directory_iterator(path.parent_path()))
            beside.push_back(entry.path().filename());
        ADD_FAILURE() << "the dialog " << title << " closed, and there is no " << path << " but "
                      << testing::PrintToString(beside);
        return false;
    }
    return true;
}

bool ProgramTest::dialogGone(const std::string& pattern)
{
    return support::waitUntil([&] { return firstWindow(pattern).empty(); });
}

bool ProgramTest::mainWindowActive() const
{
    const std::string active = support::run({"xdotool", "getactivewindow"});
    return active.substr(0, active.find('\n')) == m_window;
}

support::Command ProgramTest::keyboard(const std::string& action) const
{
    // Given a window, xdotool types into it through the X server while it has the keyboard and sends the keys straight
    // to it otherwise, and asks which before each key. Keys that went each way came out of order: a chord typed as the
    // window got the keyboard came as Q without Ctrl and then Ctrl, and a Return whose press went through the server
    // and whose release did not was held there, and repeated into the next window. So the question is asked once.
    if (support::frontWindow(m_window) == m_window)
        return {"xdotool", action};
    return {"xdotool", action, "--window", m_window};
}

void ProgramTest::clickTheBell() const
{
    // The bell's middle: its margin and half its size, and the bar of the menus above it.
    constexpr QPoint fromTopRight{28, 57};
    const QRect window = windowGeometry(m_window);
    support::run({"xdotool", "mousemove", std::to_string(window.right() - fromTopRight.x()),
                  std::to_string(window.top() + fromTopRight.y()), "click", "1"});
}

void ProgramTest::choose(Menu menu, int entry)
{
    support::activateWindow(m_window);
    support::run({"xdotool", "mousemove", "--window", m_window, "20", "15", "click", "1"});
    for (int step = 0; step < int(menu); ++step)
        key("Right");
    for (int step = 0; step < entry; ++step)
        key("Down");
    key("Return");
}

std::string ProgramTest::storedSecret(const std::string& key)
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home())) {
        if (entry.path().parent_path().filename() == "secrets" && entry.path().filename() == key) {
            std::ifstream file(entry.path(), std::ios::binary);
            return {std::istreambuf_iterator<char>(file), {}};
        }
    }
    return {};
}

void ProgramTest::key(const std::string& keys)
{
    support::Command command = keyboard("key");
    command.insert(command.end(), {"--clearmodifiers", keys});
    support::run(command);
}

std::chrono::steady_clock::time_point ProgramTest::pressed(const std::string& keys)
{
    key(keys);
    return std::chrono::steady_clock::now();
}

void ProgramTest::type(const std::string& text)
{
    support::Command command = keyboard("type");
    command.insert(command.end(), {"--delay", "20", text});
    support::run(command);
}

void ProgramTest::downloadByLink(const std::string& link)
{
    key("ctrl+d");
    type(link);
    key("Return");
}

void ProgramTest::shoot(const std::string& name)
{
    if (const char* folder = std::getenv("PELMORA_SCREENSHOTS"))
        support::run({"ffmpeg", "-loglevel", "error", "-f", "x11grab", "-i", std::getenv("DISPLAY"), "-frames:v", "1",
                      "-y", (fs::path(folder) / (name + ".png")).string()});
}

bool ProgramTest::coreLoaded()
{
    return support::waitUntil(
        [&] { return m_program->output().find(support::libraryLoadedLine) != std::string::npos; });
}

std::string ProgramTest::settingsText() const
{
    std::ifstream file(home() / ".config/pelmora/Pelmora.conf");
    return {std::istreambuf_iterator<char>(file), {}};
}

std::string ProgramTest::sql(const std::string& statement)
{
    return support::run({"sqlite3", (outputFolder() / "data.sqlite").string(), statement});
}

bool ProgramTest::hasFile(const fs::path& folder, const std::string& extension, std::uintmax_t size)
{
    if (!fs::exists(folder))
        return false;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == extension && entry.file_size() == size)
            return true;
    }
    return false;
}

} // namespace e2e
