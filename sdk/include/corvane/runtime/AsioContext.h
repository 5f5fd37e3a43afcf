#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace corvane {

/// Named pools, each one I/O context run by several threads and created when its name is first asked for.
///
/// An exception that escapes a handler is logged and the thread runs on. Any thread may call, but a pool's thread
/// cannot join itself: an owner who shares the object with handlers calls `stop` before he lets go of it.
class AsioContext
{
public:
    using ThreadsCounts = std::unordered_map<std::string, std::size_t>;
    using Executor = boost::asio::io_context::executor_type;

    struct Settings
    {
        /// A default count of 0 stands for the automatic one.
        explicit Settings(std::size_t defaultThreadsCount = 0);
        Settings(ThreadsCounts threadsCount, std::size_t defaultThreadsCount);

        /// Here 0 stays 0.
        Settings& setDefaultThreadsCount(std::size_t count);
        Settings& addThreadsCount(const ThreadsCounts& counts);

        ThreadsCounts threadsCount;
        /// For pools without an entry in `threadsCount`.
        std::size_t defaultThreadsCount;
    };

    /// `count` unless it is 0; then half the processors, or 2 if that half is 0.
    static std::size_t autoThreadsCount(std::size_t count);
    static const std::string& defaultIoContextName();

    explicit AsioContext(Settings settings = Settings());
    ~AsioContext();

    /// These throw `std::runtime_error` once `stop` has begun, and what they gave out is invalid once it has ended.
    boost::asio::io_context& getIoContext(const std::string& name = defaultIoContextName());
    boost::asio::strand<Executor> makeStrand(const std::string& name = defaultIoContextName());
    boost::asio::executor_work_guard<Executor> makeWorkGuard(const std::string& name = defaultIoContextName());

    std::size_t threadsCount(const std::string& name) const;
    std::size_t defaultThreadsCount() const;
    /// Merges `counts` into the settings and resizes the pools they name.
    void setThreadsCount(const ThreadsCounts& counts);
    /// Also resizes the pools that have no count of their own.
    void setDefaultThreadsCount(std::size_t count);

    /// Lets every pool run out of work, the default pool last, and joins its threads. Pending timers and sockets
    /// count as work: cancel them first.
    void stop();

private:
    class IoContext;
    using Pools = std::unordered_map<std::string, std::unique_ptr<IoContext>>;

    /// These three expect `m_mutex` to be held.
    boost::asio::io_context& findOrCreate(const std::string& name);
    std::size_t configuredCount(const std::string& name) const;
    void resizePools();

    mutable std::mutex m_mutex;
    Settings m_settings;
    Pools m_ioContexts;
    bool m_stopped = false;
};

} // namespace corvane
