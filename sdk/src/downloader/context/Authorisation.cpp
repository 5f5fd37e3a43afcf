/*
 * Logs an account in while the subscriptions stand still. `start` posts `pauseSubscriptions`,
 * which goes on to `logIn` once the moderator has paused, or directly when no library is loaded;
 * the core's answer reaches `onLoggedIn`, which resumes the subscriptions and then reports the
 * result. The context and the moderator are held weakly, so if the context goes meanwhile, the
 * log-in ends without a callback.
 */
#include "context/Authorisation.h"

#include "context/ApplicationContextImpl.h"
#include "receivers/SubscriptionReceiversModerator.h"

#include <corvane/http/context/AsyncContext.h>
#include <corvane/tiktok/receiver/Core.h>
#include <corvane/utils/MakeSharedHelper.h>

namespace corvane::dravelin {
namespace {

using tiktokreceiver::Error;

AuthorisationResult toAuthorisationResult(std::error_code error)
{
    if (!error)
        return AuthorisationResult::Succeeded;
    if (error == Error::Cancelled)
        return AuthorisationResult::Cancelled;
    if (error == Error::CantParseJson || error == Error::CantAddAuthCookie)
        return AuthorisationResult::InvalidSession;
    if (error == Error::CantLoadStartupPage)
        return AuthorisationResult::InfoReceivingError;
    // Takes every code not named above, such as the `Error::Unexpected` that `logIn` reports after
    // an exception.
    return AuthorisationResult::UnexpectedError;
}

} // namespace

Controller Authorisation::start(const std::shared_ptr<ApplicationContextImpl>& context,
                                std::unique_ptr<webengine::CookiesStorer> storer, AuthorisationCallback callback)
{
    // Held by a shared pointer from the start, since the later steps call `shared_from_this`.
    const std::shared_ptr<Authorisation> self =
        std::make_shared<MakeSharedHelper<Authorisation>>(context, std::move(storer), std::move(callback));
    context->asyncContext()->post([self] { self->pauseSubscriptions(); });
    return self->m_controller;
}

Authorisation::Authorisation(const std::shared_ptr<ApplicationContextImpl>& context,
                             std::unique_ptr<webengine::CookiesStorer> storer, AuthorisationCallback callback)
    : m_context(context), m_callback(std::move(callback)), m_storer(std::move(storer))
{}

void Authorisation::pauseSubscriptions()
try {
    const auto context = m_context.lock();
    if (!context)
        return;
    const auto moderator = context->loadedModerator();
    if (!moderator)
        return logIn();
    // Both are noted before the pause, because `onLoggedIn` relies on them: the flag tells a
    // moderator that has gone from one that was never there, which an empty weak pointer alone
    // cannot.
    m_moderator = moderator;
    m_paused = true;
    moderator->pause([self = shared_from_this()] { self->logIn(); });
} catch (...) {
    // Another log-in is under way.
    m_log.error("pauseSubscriptions: %1%", exceptionText());
    m_callback(AuthorisationResult::UnexpectedError);
}

void Authorisation::logIn()
try {
    if (const auto context = m_context.lock()) {
        // The storer is given away here, so one object can log in only once.
        context->core().logIn(std::move(m_storer), m_controller,
                              [self = shared_from_this()](std::error_code error) { self->onLoggedIn(error); });
    }
} catch (...) {
    m_log.error("logIn: %1%", exceptionText());
    // Takes the usual way out, so that paused subscriptions are resumed after an exception too.
    onLoggedIn(Error::Unexpected);
}

void Authorisation::onLoggedIn(std::error_code error)
{
    const auto context = m_context.lock();
    const auto moderator = m_moderator.lock();
    // The subscriptions that it paused have gone with their library, as the context shuts down.
    if (!context || (m_paused && (!moderator || moderator->isDisposed())))
        return;

    // The account has taken the cookies, and would refuse the user's next try as a second log-in.
    if (error == Error::Cancelled || error == Error::CantLoadStartupPage)
        context->core().logOut();

    // Null if nothing was paused. The subscriptions are resumed before the callback is told the
    // result.
    if (moderator)
        moderator->resume();
    m_callback(toAuthorisationResult(error));
}

} // namespace corvane::dravelin
