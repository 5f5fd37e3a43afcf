#pragma once

#include "CoreSupport.h"

#include <corvane/downloader/Callbacks.h>
#include <corvane/runtime/Controller.h>

#include <atomic>

namespace corvane::dravelin {

/// Turns the link of one post into a saved video, its cover and an entry of the list of single posts, one link at a
/// time. Any thread may call it; the work is done on the working strand.
///
/// A link whose file comes too slowly, or that has been stopped while its file is on its way, no longer keeps the
/// next one waiting: it goes on behind the links given after it, and ends as any other.
class SingleMediaReceiver
{
public:
    /// Throws `std::runtime_error` if the context is gone.
    static std::shared_ptr<SingleMediaReceiver> create(WeakContext context);

    /// See `ApplicationContext::getSingleMedia`. The next link is accepted from the final callback on, or once the
    /// file of this one has given way to others or been stopped.
    Controller getSingleMedia(std::string link, SingleMediaCallback infoCallback, SingleMediaCallback resultCallback);
    /// Whether `getSingleMedia` would take a link now.
    bool takesLink() const { return !*m_busy; }

protected:
    explicit SingleMediaReceiver(WeakContext context);

private:
    class Request;

    const WeakContext m_context;
    /// Cleared by the request that set it.
    const std::shared_ptr<std::atomic<bool>> m_busy = std::make_shared<std::atomic<bool>>(false);
};

} // namespace corvane::dravelin
