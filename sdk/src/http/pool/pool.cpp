#include <corvane/http/pool/pool.h>

#include <corvane/http/HttpLogger.h>
#include <corvane/http/pool/connection.h>
#include <corvane/http/text/HttpError.h>
#include <corvane/http/url/Url.h>
#include <corvane/runtime/ConcurrentOp.h>
#include <corvane/runtime/stop/StopCallback.h>
#include <corvane/tcp/HttpProxy.h>
#include <corvane/tcp/ProxyMessages.h>
#include <corvane/tcp/Socks5Proxy.h>
#include <corvane/tcp/direct.h>
#include <corvane/tcp/ssl.h>
#include <corvane/utils/Ascii.h>

#include <corvane/http/resolve/HostResolver.h>

#include <boost/asio/coroutine.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <charconv>
#include <optional>
#include <set>
#include <shared_mutex>
#include <sstream>
#include <tuple>
#include <vector>

#include <boost/asio/yield.hpp>

namespace corvane::http {

namespace asio = boost::asio;
using boost::system::error_code;
using namespace std::chrono_literals;

namespace {

/// Each endpoint of a target gets this long to connect.
constexpr auto endpointTimeout = 15s;

using Key = std::tuple<std::string, std::string, bool>;

Key keyOf(const pool::connect_job_base& job)
{
    return {job.host, job.service, job.secure};
}

Key keyOf(const connection& connection)
{
    return {connection.host(), connection.service(), connection.secure()};
}

/// The transport stack that the proxy calls for, with TLS on top, end to end, for a secure target.
std::unique_ptr<tcp::connection> makeTransport(bool secure, const ProxyServer& proxy,
                                               const asio::any_io_executor& executor)
{
    std::unique_ptr<tcp::connection> transport;
    const auto viaProxy = [&](auto made) {
        made->set_proxy_endpoint(proxy.address());
        made->set_credentials(proxy.credentials());
        return made;
    };
    if (!proxy.type()) {
        transport = std::make_unique<tcp::direct>(executor);
    } else if (proxy.type() == ProxyType::Http) {
        transport = viaProxy(std::make_unique<tcp::http_proxy>(executor));
    } else if (proxy.type() == ProxyType::Socks5) {
        transport = viaProxy(std::make_unique<tcp::socks5_proxy>(executor));
    } else {
        // The pool has no SOCKS4 transport.
        return nullptr;
    }
    return secure ? std::make_unique<tcp::ssl>(std::move(transport)) : std::move(transport);
}

/// Whether the transport tells its proxy the target's name, so that only the proxy has to look it up. A network may
/// let nobody else resolve names; SOCKS4, which can carry only an address, is not among these.
bool proxyLooksUpTarget(const ProxyServer& proxy)
{
    return proxy.type() == ProxyType::Http || proxy.type() == ProxyType::Socks5;
}

/// The port of a URL's service, its port number or its scheme, read without a lookup.
std::optional<std::uint16_t> portOfService(const std::string& service)
{
    constexpr std::uint16_t httpPort = 80;
    constexpr std::uint16_t httpsPort = 443;
    if (ascii::equalsIgnoreCase(service, "http"))
        return httpPort;
    if (ascii::equalsIgnoreCase(service, "https"))
        return httpsPort;
    std::uint16_t port = 0;
    const char* const end = service.data() + service.size();
    const auto [stop, error] = std::from_chars(service.data(), end, port);
    if (service.empty() || error != std::errc{} || stop != end)
        return std::nullopt;
    return port;
}

/// The resolver knows services by their lower-case names, and addresses without brackets.
std::pair<std::string, std::string> resolvable(std::string host, std::string service)
{
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return {host, ascii::toLower(service)};
}

} // namespace

pool::connect_job_base::connect_job_base(bool keep_alive, std::string url, stop_token stop)
    : keep_alive(keep_alive), stop(std::move(stop))
{
    const Url parsed(std::move(url));
    invalid_url = !parsed.parsed();
    if (invalid_url)
        return;
    std::string scheme = parsed.scheme();
    if (scheme.empty())
        scheme = "http";
    secure = ascii::equalsIgnoreCase(scheme, "https");
    unsupported_scheme = !secure && !ascii::equalsIgnoreCase(scheme, "http");
    if (unsupported_scheme)
        return;
    service = parsed.port().empty() ? scheme : parsed.port();
    host = parsed.host();
}

pool::connect_job_base::connect_job_base(bool keep_alive, std::string host, std::string service, bool secure,
                                         stop_token stop)
    : keep_alive(keep_alive), secure(secure), host(std::move(host)), service(std::move(service)), stop(std::move(stop))
{}

class pool::impl : public std::enable_shared_from_this<impl>
{
public:
    explicit impl(asio::any_io_executor executor) : executor(std::move(executor)) {}

    void async_connect(connect_job_ptr job);
    void async_shutdown(shutdown_job_ptr job);

    template <class Value>
    Value read(const Value& value) const
    {
        const std::shared_lock lock(mutex);
        return value;
    }

    template <class Value>
    void write(Value& field, Value value)
    {
        const std::unique_lock lock(mutex);
        field = std::move(value);
    }

    std::size_t cachedCount() const { return read(cache).size(); }

    const asio::any_io_executor executor;
    std::uint64_t connectionsPerKey = 2;
    duration pendingWaitInterval = 200ms;
    duration connectTimeout = 60s;
    duration extraTimeout = 30s;
    duration connectionShutdownTimeout = 60s;
    ProxyServer proxySettings;
    std::atomic<bool> disposed = false;

private:
    struct connect_state;
    struct connect_op;
    struct transport_connect;
    struct shutdown_state;

    bool acquireCachedConnection(const connect_job_base& job, std::shared_ptr<connection>& out);
    void insertCachedConnection(std::shared_ptr<connection> connection);
    /// False when another keep-alive connect to the same target is under way.
    bool registerPending(const Key& key);
    void unregisterPending(const Key& key);

    mutable std::shared_mutex mutex;
    /// In the order of insertion.
    std::vector<std::shared_ptr<connection>> cache;
    std::set<Key> pending;
};

/// What one connect keeps between its waits. Its own mutex orders the steps, the deadline and a stop.
struct pool::impl::connect_state
{
    connect_state(std::shared_ptr<impl> owner, connect_job_ptr job)
        : owner(std::move(owner)),
          job(std::move(job)),
          proxy(this->owner->read(this->owner->proxySettings)),
          deadline(this->owner->executor),
          pause(this->owner->executor),
          resolver(this->owner->executor)
    {}

    std::shared_ptr<impl> owner;
    connect_job_ptr job;
    ProxyServer proxy;
    asio::steady_timer deadline;
    asio::steady_timer pause;
    HostResolver resolver;
    /// The target's addresses, tried in turn; only its port where the proxy looks the target up.
    std::vector<asio::ip::tcp::endpoint> targets;
    std::vector<asio::ip::tcp::endpoint>::const_iterator cursor;
    std::unique_ptr<tcp::connection> transport;
    std::shared_ptr<connection> made;
    stop_callback onStop;
    bool registered = false;
    bool timedOut = false;
    bool cancelled = false;
    error_code lastFailure;
    std::mutex mutex;
    const HttpLogger log{"pool_connect", this};

    /// Ends every wait, which then finds the connect over.
    void interrupt()
    {
        deadline.cancel();
        pause.cancel();
        resolver.cancel();
        if (transport)
            transport->cancel();
    }
};

/// One connect: from the cache, or resolved and connected endpoint by endpoint, within its deadlines.
struct pool::impl::connect_op : asio::coroutine
{
    std::shared_ptr<connect_state> state;

    void operator()(error_code ec = {}, asio::ip::tcp::resolver::results_type results = {})
    {
        connect_state& s = *state;
        std::unique_lock lock(s.mutex);
        // A stop or the deadline may have come between two waits.
        if (s.cancelled)
            return finish(lock, asio::error::operation_aborted);
        if (s.timedOut)
            return finish(lock, error::timeout);
        connect_job_base& job = *s.job;
        reenter(this)
        {
            if (job.unsupported_scheme)
                return finish(lock, error::invalid_scheme);
            if (job.invalid_url)
                return finish(lock, error::invalid_url);

            if (job.keep_alive) {
                s.log.trace("acquire cached connection");
                if (s.owner->acquireCachedConnection(job, s.made))
                    return finish(lock, {});
            }
            // Before any wait: the time spent behind another connect to this target counts too.
            armDeadline();
            while (job.keep_alive && !(s.registered = s.owner->registerPending(keyOf(job)))) {
                s.log.trace("wait while other operation pending");
                yield waitForOthers(); // another connect to this target ends
                if (s.owner->acquireCachedConnection(job, s.made))
                    return finish(lock, {});
            }

            if (s.proxy.type() && s.proxy.hasDomain()) {
                s.log.debug("resolving proxy domain { %1% }", s.proxy.domain());
                yield resolve(s.proxy.domain(), std::to_string(s.proxy.port())); // the proxy's addresses
                if (ec || results.empty())
                    return finish(lock, ec ? ec : error_code(asio::error::host_not_found));
                s.proxy.address(results.begin()->endpoint());
                s.log.debug("got proxy address: %1%", s.proxy.address());
            }
            if (proxyLooksUpTarget(s.proxy)) {
                // The proxy is told the target's name and looks it up: only the URL's port is wanted here.
                const std::optional<std::uint16_t> port = portOfService(job.service);
                if (!port)
                    return finish(lock, asio::error::service_not_found);
                s.targets = {asio::ip::tcp::endpoint(asio::ip::address_v4::any(), *port)};
            } else {
                yield resolve(job.host, job.service); // the target's addresses
                if (ec || results.empty())
                    return finish(lock, ec ? ec : error_code(asio::error::host_not_found));
                s.targets.assign(results.begin(), results.end());
                logEndpoints();
            }

            for (s.cursor = s.targets.begin(); s.cursor != s.targets.end(); ++s.cursor) {
                if (!(s.transport = makeTransport(job.secure, s.proxy, s.owner->executor)))
                    return finish(lock, error::feature_not_implemented);
                s.log.debug("connecting to %1%", targetText());
                yield connectTransport(); // this endpoint, or its failure
                s.transport->expires_never();
                if (!ec)
                    break;
                s.log.warning("can't connect to %1%, ec = %2%, %3%", targetText(), ec, ec.message());
                s.lastFailure = ec;
            }
            finish(lock, s.cursor == s.targets.end() ? s.lastFailure : error_code());
        }
    }

    /// The target being tried, as the log shows it: by its name where the proxy looks it up.
    std::string targetText() const
    {
        std::ostringstream text;
        if (proxyLooksUpTarget(state->proxy))
            text << tcp::bracketHost(state->job->host) << ':' << state->cursor->port() << " through the proxy";
        else
            text << *state->cursor;
        return text.str();
    }

    void logEndpoints() const
    {
        std::string endpoints;
        for (const auto& endpoint : state->targets) {
            std::ostringstream text;
            text << endpoint;
            endpoints += (endpoints.empty() ? "" : ", ") + text.str();
        }
        state->log.debug("got %1% endpoints: [%2%]", state->targets.size(), endpoints);
    }

    void waitForOthers()
    {
        state->pause.expires_after(state->owner->read(state->owner->pendingWaitInterval));
        auto& pause = state->pause;
        pause.async_wait([op = std::move(*this)](const error_code& ec) mutable { op(ec); });
    }

    void armDeadline()
    {
        state->deadline.expires_after(state->owner->read(state->owner->connectTimeout));
        state->deadline.async_wait([weak = std::weak_ptr(state)](const error_code& ec) {
            const auto state = weak.lock();
            if (ec || !state)
                return;
            const std::lock_guard lock(state->mutex);
            state->timedOut = true;
            state->interrupt();
        });
    }

    void resolve(const std::string& host, const std::string& service)
    {
        const auto [name, port] = resolvable(host, service);
        auto& resolver = state->resolver;
        resolver.async_resolve(
            name, port, asio::ip::resolver_base::address_configured,
            [op = std::move(*this)](const error_code& ec, auto results) mutable { op(ec, std::move(results)); });
    }

    void connectTransport();

    void finish(std::unique_lock<std::mutex>& lock, error_code ec)
    {
        connect_state& s = *state;
        impl& owner = *s.owner;
        if (s.registered)
            owner.unregisterPending(keyOf(*s.job));
        s.registered = false;
        if (s.transport) {
            s.made = std::make_shared<connection>(s.job->host, s.job->service, s.job->secure, std::move(s.transport),
                                                  owner.read(owner.connectionShutdownTimeout));
        }
        // A connect that outlives the pool's shutdown must not leave a connection behind in it.
        if (s.job->keep_alive && owner.disposed)
            ec = error::pool_disposed;
        else if (!ec && s.job->keep_alive && s.made)
            owner.insertCachedConnection(s.made);
        s.deadline.cancel();
        s.pause.cancel();
        auto job = std::move(s.job);
        auto made = std::move(s.made);
        s.onStop = {};
        lock.unlock();
        if (job)
            job->complete(ec, std::move(made));
    }
};

/// Brings the transport's connect back to the pool's connect.
struct pool::impl::transport_connect final : tcp::connection::connect_job_base
{
    transport_connect(connect_op op, tcp::connection& transport, const asio::ip::tcp::endpoint& endpoint,
                      const std::string& host)
        : connect_job_base(transport.get_impl(), endpoint, host, false), op(std::move(op))
    {}

    void complete(const error_code& ec, int) override { op(ec); }

    connect_op op;
};

void pool::impl::connect_op::connectTransport()
{
    tcp::connection& transport = *state->transport;
    const auto endpoint = *state->cursor;
    const std::string host = state->job->host;
    transport.expires_after(endpointTimeout);
    tcp::connection::lock_type lock(transport.get_mutex());
    transport.async_connect(lock, std::make_unique<transport_connect>(std::move(*this), transport, endpoint, host));
}

void pool::impl::async_connect(connect_job_ptr job)
{
    if (disposed) {
        return asio::post(executor, [job = std::move(job)] { job->complete(error::pool_disposed, nullptr); });
    }
    const auto state = std::make_shared<connect_state>(shared_from_this(), std::move(job));
    const stop_token stop = state->job->stop;
    state->onStop = stop_callback(stop.register_callback([weak = std::weak_ptr(state)] {
        if (const auto state = weak.lock()) {
            const std::lock_guard lock(state->mutex);
            state->cancelled = true;
            state->interrupt();
        }
    }));
    asio::post(executor, [op = connect_op{{}, state}]() mutable { op(); });
}

/// One shutdown of the pool: answered once, when the last connection has ended its own shutdown.
///
/// A connection's failure to shut down ends only that connection, so nothing stores a code, and the pool's
/// shutdown always succeeds.
struct pool::impl::shutdown_state final : concurrent_op_impl
{
    explicit shutdown_state(shutdown_job_ptr job) : concurrent_op_impl({}, &error, &error + 1), job(std::move(job)) {}

    void complete() override { job->complete(result()); }

    error_code error;
    shutdown_job_ptr job;
};

void pool::impl::async_shutdown(shutdown_job_ptr job)
{
    if (disposed.exchange(true)) {
        return asio::post(executor, [job = std::move(job)] { job->complete(error::pool_disposed); });
    }
    std::vector<std::shared_ptr<connection>> taken;
    {
        const std::unique_lock lock(mutex);
        taken.swap(cache);
    }
    if (taken.empty())
        return asio::post(executor, [job = std::move(job)] { job->complete({}); });

    const auto state = std::make_shared<shutdown_state>(std::move(job));
    state->acquireStep(); // the initiator's own, so that no early end can answer the job
    for (const auto& connection : taken) {
        state->acquireStep();
        asio::post(executor, [connection, state] {
            connection->async_shutdown([connection, state](error_code) {
                if (state->releaseStep())
                    state->complete();
            });
        });
    }
    if (state->releaseStep())
        state->complete();
}

bool pool::impl::acquireCachedConnection(const connect_job_base& job, std::shared_ptr<connection>& out)
{
    const std::unique_lock lock(mutex);
    const Key key = keyOf(job);
    // A closed connection, or one that must close, would fail every job that it is given.
    std::erase_if(cache, [&](const std::shared_ptr<connection>& cached) {
        if (keyOf(*cached) != key)
            return false;
        const std::lock_guard held(cached->mutex());
        return cached->must_close() || !cached->is_open();
    });

    std::vector<std::pair<std::shared_ptr<connection>, std::size_t>> candidates;
    for (const auto& cached : cache) {
        if (keyOf(*cached) == key) {
            const std::lock_guard held(cached->mutex());
            candidates.emplace_back(cached, cached->pending());
        }
    }
    if (candidates.empty())
        return false;
    const auto idle = std::ranges::find(candidates, std::size_t(0), &decltype(candidates)::value_type::second);
    if (idle != candidates.end()) {
        out = idle->first;
        return true;
    }
    if (candidates.size() < connectionsPerKey)
        return false;
    out = std::ranges::min_element(candidates, {}, &decltype(candidates)::value_type::second)->first;
    return true;
}

void pool::impl::insertCachedConnection(std::shared_ptr<connection> connection)
{
    const std::unique_lock lock(mutex);
    if (std::ranges::find(cache, connection) == cache.end())
        cache.push_back(std::move(connection));
}

bool pool::impl::registerPending(const Key& key)
{
    const std::unique_lock lock(mutex);
    return pending.insert(key).second;
}

void pool::impl::unregisterPending(const Key& key)
{
    const std::unique_lock lock(mutex);
    pending.erase(key);
}

pool::pool(asio::any_io_executor executor) : m_impl(std::make_shared<impl>(std::move(executor))) {}

pool::~pool() = default;

void pool::async_connect(connect_job_ptr job)
{
    m_impl->async_connect(std::move(job));
}

void pool::async_shutdown(shutdown_job_ptr job)
{
    m_impl->async_shutdown(std::move(job));
}

asio::any_io_executor pool::get_executor() const
{
    return m_impl->executor;
}

std::uint64_t pool::connections_per_key() const
{
    return m_impl->read(m_impl->connectionsPerKey);
}

void pool::set_connections_per_key(std::uint64_t count)
{
    m_impl->write(m_impl->connectionsPerKey, count);
}

pool::duration pool::pending_wait_interval() const
{
    return m_impl->read(m_impl->pendingWaitInterval);
}

void pool::set_pending_wait_interval(duration interval)
{
    m_impl->write(m_impl->pendingWaitInterval, interval);
}

pool::duration pool::connect_timeout() const
{
    return m_impl->read(m_impl->connectTimeout);
}

void pool::set_connect_timeout(duration timeout)
{
    m_impl->write(m_impl->connectTimeout, timeout);
}

pool::duration pool::extra_timeout() const
{
    return m_impl->read(m_impl->extraTimeout);
}

void pool::set_extra_timeout(duration timeout)
{
    m_impl->write(m_impl->extraTimeout, timeout);
}

pool::duration pool::connection_shutdown_timeout() const
{
    return m_impl->read(m_impl->connectionShutdownTimeout);
}

void pool::set_connection_shutdown_timeout(duration timeout)
{
    m_impl->write(m_impl->connectionShutdownTimeout, timeout);
}

ProxyServer pool::proxy_settings() const
{
    return m_impl->read(m_impl->proxySettings);
}

void pool::set_proxy_settings(ProxyServer settings)
{
    m_impl->write(m_impl->proxySettings, std::move(settings));
}

std::size_t pool::cached_connection_count() const
{
    return m_impl->cachedCount();
}

bool pool::cache_empty() const
{
    return cached_connection_count() == 0;
}

} // namespace corvane::http

#include <boost/asio/unyield.hpp>
