#include <corvane/http/resolve/HostResolver.h>

#include <boost/asio/error.hpp>
#include <boost/asio/execution/context.hpp>
#include <boost/asio/execution/outstanding_work.hpp>
#include <boost/asio/execution_context.hpp>
#include <boost/asio/post.hpp>

#include <cerrno>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <netdb.h>
#include <sys/socket.h>

namespace corvane::http {
namespace {

namespace asio = boost::asio;
using boost::system::error_code;

/// The error that Asio's resolver gives for a failure of the system's lookup.
error_code lookupError(int failure, int systemError)
{
    switch (failure) {
    case EAI_AGAIN:
        return asio::error::host_not_found_try_again;
    case EAI_NONAME:
    case EAI_NODATA:
        return asio::error::host_not_found;
    case EAI_SERVICE:
        return asio::error::service_not_found;
    case EAI_FAMILY:
        return asio::error::address_family_not_supported;
    case EAI_SOCKTYPE:
        return asio::error::socket_type_not_supported;
    case EAI_MEMORY:
        return asio::error::no_memory;
    case EAI_SYSTEM:
        return {systemError, boost::system::system_category()};
    default:
        return asio::error::no_recovery;
    }
}

} // namespace

/// What a lookup's thread and its resolver share. The handler, and the work that keeps the executor's loop running
/// for it, go with the first of the answer, a cancel and the end of the loop.
struct HostResolver::Lookup
{
    std::mutex mutex;
    std::optional<Handler> handler;
    asio::any_io_executor work;

    void complete(error_code ec, Results results)
    {
        const std::lock_guard lock(mutex);
        if (!handler)
            return;
        asio::post(work, [handler = std::move(*handler), ec, results = std::move(results)]() mutable {
            std::move(handler)(ec, std::move(results));
        });
        handler.reset();
        work = {};
    }

    /// Drops the handler unrun. It is destroyed outside the lock, as what it holds may cancel this lookup.
    void abandon()
    {
        std::optional<Handler> dropped;
        {
            const std::lock_guard lock(mutex);
            dropped = std::exchange(handler, std::nullopt);
            work = {};
        }
    }
};

/// The lookups of one event loop. A lookup's thread may answer after the loop is gone, when nothing may be posted to
/// it any more: the loop's shutdown abandons the lookups that have not answered yet.
class HostResolver::Registry : public asio::execution_context::service
{
public:
    static asio::execution_context::id id;

    explicit Registry(asio::execution_context& context) : service(context) {}

    void add(const std::shared_ptr<Lookup>& lookup)
    {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_lookups, [](const std::weak_ptr<Lookup>& held) { return held.expired(); });
        m_lookups.push_back(lookup);
    }

private:
    void shutdown() override
    {
        std::vector<std::weak_ptr<Lookup>> lookups;
        {
            const std::lock_guard lock(m_mutex);
            lookups.swap(m_lookups);
        }
        for (const std::weak_ptr<Lookup>& held : lookups)
            if (const std::shared_ptr<Lookup> lookup = held.lock())
                lookup->abandon();
    }

    std::mutex m_mutex;
    std::vector<std::weak_ptr<Lookup>> m_lookups;
};

asio::execution_context::id HostResolver::Registry::id;

HostResolver::HostResolver(asio::any_io_executor executor) : m_executor(std::move(executor)) {}

HostResolver::~HostResolver()
{
    cancel();
}

void HostResolver::async_resolve(const std::string& host, const std::string& service,
                                 asio::ip::resolver_base::flags flags, Handler handler)
{
    m_lookup = std::make_shared<Lookup>();
    m_lookup->handler.emplace(std::move(handler));
    m_lookup->work = asio::prefer(m_executor, asio::execution::outstanding_work.tracked);
    asio::use_service<Registry>(asio::query(m_executor, asio::execution::context)).add(m_lookup);

    std::thread([lookup = m_lookup, host, service, flags] {
        addrinfo hints{};
        hints.ai_flags = static_cast<int>(flags);
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        addrinfo* found = nullptr;
        const int failure = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
        if (failure != 0)
            return lookup->complete(lookupError(failure, errno), {});
        Results results = Results::create(found, host, service);
        freeaddrinfo(found);
        lookup->complete({}, std::move(results));
    }).detach();
}

void HostResolver::cancel()
{
    if (const std::shared_ptr<Lookup> lookup = std::exchange(m_lookup, nullptr))
        lookup->complete(asio::error::operation_aborted, {});
}

bool isLookupFailure(const error_code& error)
{
    return error == asio::error::host_not_found || error == asio::error::host_not_found_try_again ||
           error == asio::error::no_recovery || error == asio::error::no_data;
}

} // namespace corvane::http
