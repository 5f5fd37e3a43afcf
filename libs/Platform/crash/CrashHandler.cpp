#include <Platform/crash/CrashHandler.h>

#include <Platform/EndGuard.h>

#include <array>
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {
namespace {

constexpr std::array fatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr std::size_t handlerStackSize = 128 * 1024;
constexpr std::size_t maxFrames = 128;

/// All that the handler needs, made beforehand: it may neither allocate nor lock.
struct Plan
{
    std::string reportPath;
    std::string reportHeader;
    std::vector<std::string> uploadCommand;
    std::vector<char*> uploadArgv;
};

/// Never freed, so that a crash during exit is reported too.
std::atomic<const Plan*> currentPlan;

std::vector<std::string> uploadCommand(const CrashDatabase& database, const std::string& report,
                                       const CrashHandlerOptions& options)
{
    std::vector<std::string> command{options.uploader, database.folder(), options.serverUrl, report};
    if (!options.rateLimited)
        command.emplace_back("--no-rate-limit");
    command.insert(command.end(), options.attachments.begin(), options.attachments.end());
    return command;
}

const Plan* makePlan(const CrashDatabase& database, const CrashHandlerOptions& options)
{
    auto* plan = new Plan{database.newReportPath(), CrashDatabase::reportHeader(options.annotations)};
    if (options.serverUrl.empty())
        return plan;

    plan->uploadCommand = uploadCommand(database, plan->reportPath, options);
    for (std::string& word : plan->uploadCommand)
        plan->uploadArgv.push_back(word.data());
    plan->uploadArgv.push_back(nullptr);
    return plan;
}

void writeText(int file, std::string_view text)
{
    [[maybe_unused]] const auto written = write(file, text.data(), text.size());
}

void writeNumber(int file, std::uintptr_t number, int base)
{
    std::array<char, 32> digits;
    writeText(file, {digits.data(), std::to_chars(digits.begin(), digits.end(), number, base).ptr});
}

void writeReport(const Plan& plan, const siginfo_t& signal)
{
    const int file = open(plan.reportPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, S_IRUSR | S_IWUSR);
    if (file < 0)
        return;

    writeText(file, plan.reportHeader);
    writeText(file, "Signal: SIG");
    writeText(file, sigabbrev_np(signal.si_signo));
    if (const bool raisedByFault = signal.si_code > 0; raisedByFault) {
        writeText(file, "\nAddress: 0x");
        writeNumber(file, reinterpret_cast<std::uintptr_t>(signal.si_addr), 16);
    }
    writeText(file, "\nBacktrace:\n");
    std::array<void*, maxFrames> frames;
    backtrace_symbols_fd(frames.data(), backtrace(frames.data(), frames.size()), file);
    close(file);
}

void startUploader(const Plan& plan)
{
    // Unlike fork, _Fork takes no locks, which the crashed thread might hold.
    if (plan.uploadArgv.empty() || _Fork() != 0)
        return;

    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    setsid();
    close_range(STDERR_FILENO + 1, ~0U, 0);
    execv(plan.uploadArgv.front(), plan.uploadArgv.data());
    _exit(EXIT_FAILURE);
}

void onFatalSignal(int number, siginfo_t* signal, void*)
{
    // A crash is an end too: a report that a disk holds, as a share that has stopped answering does, keeps the process
    // no longer than the end's bound, past which the guard ends it by this signal.
    EndGuard::beginOnSignal(number);
    // The first thread to crash reports, and ends the process for the others.
    static std::atomic_flag reporting;
    while (reporting.test_and_set())
        pause();

    writeReport(*currentPlan, *signal);
    startUploader(*currentPlan);

    std::signal(number, SIG_DFL);
    std::raise(number);
}

} // namespace

bool installCrashHandler(const CrashDatabase& database, const CrashHandlerOptions& options)
{
    if (!database.isWritable() || access(options.uploader.c_str(), X_OK) != 0)
        return false;
    currentPlan = makePlan(database, options);

    // The first backtrace loads the unwinder, which a signal handler must not do.
    void* frame = nullptr;
    backtrace(&frame, 1);

    static std::array<char, handlerStackSize> handlerStack;
    const stack_t stack{.ss_sp = handlerStack.data(), .ss_size = handlerStack.size()};
    sigaltstack(&stack, nullptr);

    struct sigaction action = {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigfillset(&action.sa_mask);
    for (const int number : fatalSignals)
        sigaction(number, &action, nullptr);
    return true;
}

} // namespace Platform
