/*
 * Repeats a check, the report of its result and a pause in a coroutine on a strand, until its run
 * is outdated. ReachabilityProbe is a thin handle: the state lives in a shared Loop, which the
 * coroutine and the posted handlers keep alive, so the handle can go without waiting for them.
 * Control rests on a run number: cancel advances it, which outdates the current run, and initiate
 * starts a run with the number of that moment. Results pass from the coroutine through plain
 * members to report, which copies them into the atomics and the guarded string that the getters
 * read.
 */
#include <Base/probe/ReachabilityProbe.h>

#include "ProbeCheck.h"

#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/context/HttpConnectionSettings.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <atomic>
#include <mutex>

namespace Base {

namespace asio = boost::asio;

namespace {

const char* proxyFaultName(ProxyFault fault)
{
    // No default label, so that a compiler can warn when a new fault has no wording here.
    switch (fault) {
    case ProxyFault::Unreachable:
        return "it cannot be reached";
    case ProxyFault::HandshakeFailed:
        return "it broke off its handshake";
    case ProxyFault::RefusedLogin:
        return "it refuses the user name or password";
    case ProxyFault::None:
        break;
    }
    return "none";
}

} // namespace

/// What the probe shares with its runs. A run is a series of checks that lasts while its number is the
/// current one. All but the atomics is touched on the strand only.
class ReachabilityProbe::Loop : public std::enable_shared_from_this<Loop>
{
public:
    Loop(const corvane::http::HttpApplicationContext& context, std::vector<std::string> urls, Callback onChanged,
         Callback onUpdated, const ProbeTimings& timings)
        : m_strand(asio::make_strand(context.executor())),
          m_settings(context.settings()),
          m_userAgent(context.userAgent()),
          m_urls(std::move(urls)),
          m_onChanged(std::move(onChanged)),
          m_onUpdated(std::move(onUpdated)),
          m_timings(timings),
          m_pause(m_strand)
    {}

    bool reachable() const { return m_reachable; }
    ProxyFault proxyFault() const { return m_proxyFault; }
    std::string faultyProxy() const
    {
        const std::lock_guard lock(m_faultyProxyMutex);
        return m_faultyProxy;
    }
    bool clockLooksWrong() const { return m_clockLooksWrong; }

    // Call cancel first if a run may be going: otherwise both would hold the same number and check
    // side by side. The number is taken here, not when the coroutine first runs, so a cancel in
    // between ends the new run before its first check.
    void initiate()
    {
        m_log.trace("initiate");
        asio::co_spawn(
            m_strand, [self = shared_from_this(), number = m_currentRun.load()] { return self->run(number); },
            asio::detached);
    }

    // The number advances at once, on the caller's thread, so a run can tell that it is outdated
    // even before the posted part wakes it from its pause or its check. That part is posted
    // because the timer and the check belong to the strand.
    void cancel()
    {
        m_log.trace("cancelled");
        ++m_currentRun;
        asio::post(m_strand, [self = shared_from_this()] {
            self->m_pause.cancel();
            if (const auto check = self->m_check.lock())
                check->cancel();
        });
    }

private:
    asio::awaitable<void> run(unsigned number)
    {
        m_log.trace("starting loop");
        // Nothing may go around a proxy that is still to be completed; completing it starts the next run.
        if (m_settings->proxy().pending) {
            m_log.info("waiting for the proxy's settings to be complete");
            co_return;
        }
        while (number == m_currentRun) {
            const Outcome outcome = co_await check(number);
            // An outdated run drops its outcome: a cancelled check fails, and reporting that would
            // announce an unreachable network.
            if (number != m_currentRun)
                break;
            report(outcome);

            m_pause.expires_after(outcome == Outcome::Reachable ? m_timings.pauseWhenReachable
                                                                : m_timings.pauseWhenUnreachable);
            // A cancelled pause comes back as an error in the tuple instead of an exception; the
            // loop condition then decides whether the run goes on.
            co_await m_pause.async_wait(asio::as_tuple(asio::use_awaitable));
            m_log.trace("moving to next iteration");
        }
        m_log.trace("loop completed");
    }

    enum class Outcome
    {
        Reachable,
        Unreachable,
    };

    asio::awaitable<Outcome> check(unsigned number)
    {
        const auto check = std::make_shared<ProbeCheck>(m_strand, m_timings);
        // Only a weak reference: the coroutine owns the check, so once that has finished, cancel
        // finds nothing to stop.
        m_check = check;

        m_log.trace("connecting to host");
        // The user's proxy as it is now: it may change while the probe lives. Named, because g++ 12 mishandles some
        // temporaries inside a co_await: a braced settings record there kept the program from ever showing its window.
        const corvane::http::HttpProxySettings proxy = m_settings->proxy();
        auto error = co_await check->connect(m_urls, proxy);
        // Taken whatever the error, since one URL may be refused for its certificate's dates and a
        // later one still connect.
        m_checkMetCertificateOutOfDate = check->metCertificateOutOfDate();
        m_checkProxyFault = error ? check->proxyFault() : ProxyFault::None;
        m_checkProxy = proxy.address + ":" + proxy.port;
        if (error)
            co_return Outcome::Unreachable;

        m_log.trace("emitting http request");
        error = co_await check->transact(m_userAgent);
        // A request that fails on a working connection moves the first URL to the end: {a, b, c}
        // becomes {b, c, a}. Otherwise a first URL that connects but never answers would be chosen
        // every time. An outdated run leaves the order alone, as its failure may be no more than
        // the cancel.
        if (error && number == m_currentRun && m_urls.size() > 1) {
            m_log.trace("rotate urls, ec = %1%, %2%", error, error.message());
            std::ranges::rotate(m_urls, m_urls.begin() + 1);
        }
        co_return error ? Outcome::Unreachable : Outcome::Reachable;
    }

    void report(Outcome outcome)
    {
        const bool reachable = outcome == Outcome::Reachable;
        m_log.info("network is %1%", reachable ? "reachable" : "unreachable");
        if (m_checkProxyFault != ProxyFault::None)
            m_log.warning("the failure lies with the proxy: %1%", proxyFaultName(m_checkProxyFault));
        {
            // A string cannot be atomic, hence the lock. It is released before the callbacks run,
            // because they may call faultyProxy, which takes the same non-recursive mutex.
            const std::lock_guard lock(m_faultyProxyMutex);
            m_faultyProxy = m_checkProxyFault == ProxyFault::None ? std::string() : m_checkProxy;
        }
        m_proxyFault = m_checkProxyFault;
        m_clockLooksWrong = m_checkMetCertificateOutOfDate;
        // The exchange yields the previous result. As that starts as true, a first check that
        // fails calls onChanged, and a first one that succeeds calls only onUpdated.
        if (m_reachable.exchange(reachable) != reachable)
            m_onChanged();
        m_onUpdated();
    }

    const asio::any_io_executor m_strand;
    const std::shared_ptr<corvane::http::HttpConnectionSettings> m_settings;
    const std::string m_userAgent;
    std::vector<std::string> m_urls;
    const Callback m_onChanged;
    const Callback m_onUpdated;
    const ProbeTimings m_timings;
    // Constructed from m_strand, so it must stay declared after it.
    asio::steady_timer m_pause;
    std::weak_ptr<ProbeCheck> m_check;
    std::atomic<bool> m_reachable = true;
    std::atomic<ProxyFault> m_proxyFault = ProxyFault::None;
    std::atomic<bool> m_clockLooksWrong = false;
    // This and the next two hold the findings of the latest check on the strand until report
    // publishes them.
    bool m_checkMetCertificateOutOfDate = false;
    ProxyFault m_checkProxyFault = ProxyFault::None;
    std::string m_checkProxy;
    mutable std::mutex m_faultyProxyMutex;
    /// "address:port" of the proxy at fault; read on any thread.
    std::string m_faultyProxy;
    std::atomic<unsigned> m_currentRun = 0;
    const corvane::Logger m_log{probeLogChannel, "Loop", this};
};

ReachabilityProbe::ReachabilityProbe(const corvane::http::HttpApplicationContext& context,
                                     std::vector<std::string> urls, Callback onChanged, Callback onUpdated,
                                     const ProbeTimings& timings)
    : m_loop(std::make_shared<Loop>(context, std::move(urls), std::move(onChanged), std::move(onUpdated), timings))
{
    m_loop->initiate();
    // A proxy that comes, goes or becomes usable is checked at once, not after the pause.
    m_proxyFollower = context.settings()->connectProxyChanged([weak = std::weak_ptr(m_loop)](const auto&) {
        // The subscription holds the Loop weakly, so it does not prolong its life, and a change
        // after its end does nothing.
        if (const auto loop = weak.lock()) {
            loop->cancel();
            loop->initiate();
        }
    });
}

ReachabilityProbe::~ReachabilityProbe()
{
    // Dropped before the cancel: a proxy change arriving after it would start a new run that
    // nothing ends.
    m_proxyFollower.reset();
    m_loop->cancel();
}

bool ReachabilityProbe::reachable() const
{
    return m_loop->reachable();
}

ProxyFault ReachabilityProbe::proxyFault() const
{
    return m_loop->proxyFault();
}

std::string ReachabilityProbe::faultyProxy() const
{
    return m_loop->faultyProxy();
}

bool ReachabilityProbe::clockLooksWrong() const
{
    return m_loop->clockLooksWrong();
}

void ReachabilityProbe::checkNow()
{
    m_loop->cancel();
    m_loop->initiate();
}

} // namespace Base
