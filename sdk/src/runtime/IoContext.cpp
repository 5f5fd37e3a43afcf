#include "IoContext.h"

#include <corvane/utils/Format.h>
#include <corvane/utils/Log.h>

#include <boost/asio/post.hpp>
#include <boost/exception/diagnostic_information.hpp>

namespace corvane {

namespace {

/// Ends the thread that runs the handler that throws it.
class InterruptionException : public std::exception
{};

} // namespace

AsioContext::IoContext::IoContext(std::size_t threadsCount) : m_workGuard(m_ioContext.get_executor())
{
    try {
        setThreadsCount(threadsCount);
    } catch (...) {
        drain();
        throw;
    }
}

AsioContext::IoContext::~IoContext()
{
    drain();
}

void AsioContext::IoContext::setThreadsCount(std::size_t count)
{
    for (; m_threadsCount < count; ++m_threadsCount)
        m_threads.emplace_back([this] { threadFunc(); });
    for (; m_threadsCount > count; --m_threadsCount)
        boost::asio::post(m_ioContext, [] { throw InterruptionException(); });
}

void AsioContext::IoContext::threadFunc()
{
    writeLog("AsioContext::IoContext::threadFunc started");
    while (true) {
        try {
            m_ioContext.run();
            break;
        } catch (const InterruptionException&) {
            writeLog("AsioContext::IoContext::threadFunc interrupted");
            break;
        } catch (...) {
            writeLog(Severity::Error, safeFormat("AsioContext::IoContext::threadFunc unknown exception is thrown : %1%",
                                                 boost::current_exception_diagnostic_information()));
        }
    }
    writeLog("AsioContext::IoContext::threadFunc finished");
}

void AsioContext::IoContext::drain()
{
    m_workGuard.reset();
    for (std::thread& thread : m_threads)
        thread.join();
}

} // namespace corvane
