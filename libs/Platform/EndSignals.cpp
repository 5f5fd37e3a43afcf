#include <Platform/EndGuard.h>
#include <Platform/EndSignals.h>

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace Platform {
namespace {

constexpr int endSignals[] = {SIGTERM, SIGHUP, SIGINT};

/// Written by the handler, read on the main thread.
int pipeEnds[2] = {-1, -1};
std::atomic<int> firstSignal = 0;

void onEndSignal(int number)
{
    const int savedErrno = errno;
    int expected = 0;
    firstSignal.compare_exchange_strong(expected, number);
    const char byte = char(number);
    // A full pipe holds enough signals already.
    [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
    // A main thread held by the display never reads the pipe: the end is bounded from here on all the same.
    EndGuard::arm(number);
    errno = savedErrno;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : endSignals)
        sigaction(number, &action, nullptr);
}

} // namespace

EndSignals::EndSignals(std::function<void(int)> requested) : m_requested(std::move(requested))
{
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSignals::readSignals);
    setHandler(&onEndSignal);
}

EndSignals::~EndSignals()
{
    if (!m_notifier)
        return;
    // A signal from now on finds the program ending already, which it must not interrupt.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    for (const int number : endSignals)
        sigaction(number, &ignore, nullptr);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

int EndSignals::received()
{
    return firstSignal;
}

void EndSignals::endBy(int signal)
{
    if (signal == 0)
        return;
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
}

void EndSignals::readSignals()
{
    char numbers[16];
    for (ssize_t count; (count = read(pipeEnds[0], numbers, sizeof numbers)) > 0;)
        for (ssize_t at = 0; at < count; ++at)
            m_requested(numbers[at]);
}

} // namespace Platform
