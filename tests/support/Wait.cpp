#include "Wait.h"

#include <thread>

namespace support {
namespace {

constexpr std::chrono::milliseconds pollInterval{5};

thread_local std::function<void()> idleWork;

} // namespace

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(pollInterval);
        if (idleWork)
            idleWork();
    }
    return true;
}

void setIdleWork(std::function<void()> work)
{
    idleWork = std::move(work);
}

} // namespace support
