#pragma once

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <memory>
#include <string>

namespace corvane::http {

/// Looks host names up as Asio's resolver does, but each lookup on a thread of its own that nobody waits for. The
/// system's lookup cannot be interrupted and, with a resolver that never answers, lasts its whole time-out: that must
/// hold neither a cancel nor the end of the event loop, and with it the program's exit. A cancelled lookup completes
/// at once with `operation_aborted`; its thread ends when the system answers, or with the process.
///
/// One lookup at a time, and for one thread at a time, as Asio's resolver. The handler runs on the executor.
class HostResolver
{
public:
    using Results = boost::asio::ip::tcp::resolver::results_type;
    using Handler = boost::asio::any_completion_handler<void(boost::system::error_code, Results)>;

    explicit HostResolver(boost::asio::any_io_executor executor);
    /// Cancels a lookup in progress.
    ~HostResolver();

    HostResolver(const HostResolver&) = delete;
    HostResolver& operator=(const HostResolver&) = delete;

    void async_resolve(const std::string& host, const std::string& service, boost::asio::ip::resolver_base::flags flags,
                       Handler handler);
    void cancel();

private:
    struct Lookup;
    class Registry;

    boost::asio::any_io_executor m_executor;
    std::shared_ptr<Lookup> m_lookup;
};

/// Whether `error` says that a host name could not be looked up: the name servers know no such name, refuse it or give
/// no answer in time. The one judge of that for every lookup's error, whichever layer it reaches.
bool isLookupFailure(const boost::system::error_code& error);

} // namespace corvane::http
