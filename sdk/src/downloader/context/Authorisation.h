#pragma once

#include "CoreSupport.h"

#include <corvane/downloader/Callbacks.h>
#include <corvane/runtime/EndWorkNotify.h>
#include <corvane/webengine/CookiesStorer.h>

namespace corvane::dravelin {

class SubscriptionReceiversModerator;

/// One log-in. It needs the web view, so the subscriptions are paused for as long as it takes; before the library has
/// loaded none runs, and nothing is paused. Lives on the working strand, kept alive by the operation that it waits for.
class Authorisation : public std::enable_shared_from_this<Authorisation>
{
public:
    /// Any thread may call.
    static Controller start(const std::shared_ptr<ApplicationContextImpl>& context,
                            std::unique_ptr<webengine::CookiesStorer> storer, AuthorisationCallback callback);

protected:
    Authorisation(const std::shared_ptr<ApplicationContextImpl>& context,
                  std::unique_ptr<webengine::CookiesStorer> storer, AuthorisationCallback callback);

private:
    void pauseSubscriptions();
    void logIn();
    void onLoggedIn(std::error_code error);

    const WeakContext m_context;
    /// The moderator whose subscriptions the log-in paused, if it did.
    std::weak_ptr<SubscriptionReceiversModerator> m_moderator;
    bool m_paused = false;
    const AuthorisationCallback m_callback;
    const Controller m_controller;
    const EndWorkNotify m_work{m_controller.impl()};
    const Logger m_log = coreLogger("Authorisation");
    std::unique_ptr<webengine::CookiesStorer> m_storer;
};

} // namespace corvane::dravelin
