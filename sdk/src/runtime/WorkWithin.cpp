#include <corvane/runtime/WorkWithin.h>

#include <future>
#include <memory>
#include <thread>

namespace corvane {

bool runWithin(std::function<void()> work, std::chrono::milliseconds limit)
{
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> done = ended->get_future();
    std::thread worker([work = std::move(work), ended] {
        work();
        ended->set_value();
    });
    if (done.wait_for(limit) != std::future_status::ready) {
        worker.detach();
        return false;
    }
    // The thread still holds what the work captured, and may be preempted before it lets go: the last count of an
    // object would then go whenever it runs again, perhaps while the process destroys its static objects. The work
    // has ended, so the join is short.
    worker.join();
    return true;
}

} // namespace corvane
