#include <corvane/runtime/AsioContext.h>

#include "IoContext.h"

#include <corvane/utils/Format.h>
#include <corvane/utils/Log.h>

namespace corvane {

AsioContext::Settings::Settings(std::size_t defaultThreadsCount) : Settings({}, defaultThreadsCount) {}

AsioContext::Settings::Settings(ThreadsCounts threadsCount, std::size_t defaultThreadsCount)
    : threadsCount(std::move(threadsCount)), defaultThreadsCount(autoThreadsCount(defaultThreadsCount))
{}

AsioContext::Settings& AsioContext::Settings::setDefaultThreadsCount(std::size_t count)
{
    defaultThreadsCount = count;
    return *this;
}

AsioContext::Settings& AsioContext::Settings::addThreadsCount(const ThreadsCounts& counts)
{
    for (const auto& [name, count] : counts)
        threadsCount[name] = count;
    return *this;
}

std::size_t AsioContext::autoThreadsCount(std::size_t count)
{
    if (count != 0)
        return count;
    const std::size_t half = std::thread::hardware_concurrency() / 2;
    return half != 0 ? half : 2;
}

const std::string& AsioContext::defaultIoContextName()
{
    static const std::string name;
    return name;
}

AsioContext::AsioContext(Settings settings) : m_settings(std::move(settings)) {}

AsioContext::~AsioContext()
{
    stop();
}

boost::asio::io_context& AsioContext::getIoContext(const std::string& name)
{
    const std::lock_guard lock(m_mutex);
    return findOrCreate(name);
}

boost::asio::strand<AsioContext::Executor> AsioContext::makeStrand(const std::string& name)
{
    const std::lock_guard lock(m_mutex);
    return boost::asio::make_strand(findOrCreate(name));
}

boost::asio::executor_work_guard<AsioContext::Executor> AsioContext::makeWorkGuard(const std::string& name)
{
    const std::lock_guard lock(m_mutex);
    return boost::asio::make_work_guard(findOrCreate(name));
}

std::size_t AsioContext::threadsCount(const std::string& name) const
{
    const std::lock_guard lock(m_mutex);
    return configuredCount(name);
}

std::size_t AsioContext::defaultThreadsCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_settings.defaultThreadsCount;
}

void AsioContext::setThreadsCount(const ThreadsCounts& counts)
{
    const std::lock_guard lock(m_mutex);
    if (m_stopped)
        return;
    m_settings.addThreadsCount(counts);
    resizePools();
}

void AsioContext::setDefaultThreadsCount(std::size_t count)
{
    const std::lock_guard lock(m_mutex);
    if (m_stopped)
        return;
    m_settings.setDefaultThreadsCount(count);
    resizePools();
}

void AsioContext::stop()
{
    std::unique_lock lock(m_mutex);
    m_stopped = true;
    Pools pools = std::exchange(m_ioContexts, {});
    // The handlers that the joins wait for may still call this object.
    lock.unlock();

    // The default pool goes last, at the end of the scope: the others may still hand it work.
    const auto defaultPool = pools.extract(defaultIoContextName());
    pools.clear();
}

boost::asio::io_context& AsioContext::findOrCreate(const std::string& name)
{
    if (m_stopped)
        throw std::runtime_error("Cannot get io context: AsioContext is stopped");

    auto pool = m_ioContexts.find(name);
    if (pool == m_ioContexts.end()) {
        const std::size_t count = configuredCount(name);
        writeLog(safeFormat("Creating new io context pool '%1%' with %2% thread(s)", name, count));
        pool = m_ioContexts.emplace(name, std::make_unique<IoContext>(count)).first;
    }
    return pool->second->context();
}

std::size_t AsioContext::configuredCount(const std::string& name) const
{
    const auto entry = m_settings.threadsCount.find(name);
    return entry == m_settings.threadsCount.end() ? m_settings.defaultThreadsCount : entry->second;
}

void AsioContext::resizePools()
{
    for (const auto& [name, pool] : m_ioContexts)
        pool->setThreadsCount(configuredCount(name));
}

} // namespace corvane
