#include "AppInitializer.h"
#include "StartEnvironment.h"

#include <Base/core/ProgramEnd.h>
#include <Base/log/Log.h>
#include <Base/system/FileSystem.h>
#include <Platform/EndSignals.h>
#include <corvane/Addresses.h>
#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/requests/HttpRequestsPool.h>
#include <corvane/runtime/Allocator.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/thread_pool.hpp>

namespace {

constexpr char userAgent[] = "Mozilla/5.0 (Windows NT 6.3; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
                             "Chrome/33.0.1750.117 Safari/537.36";
/// The most requests that run at once; the others wait in the queue.
constexpr int maxActiveRequests = 20;

ApplicationInfo applicationInfo()
{
    return {
        .organizationName = corvane::addresses::organizationName,
        .applicationName = "Pelmora",
        .version = "26.0.0.1090",
        .applicationId = "pelmora",
        .productWord = "pelmora",
        .translationPrefix = "Pelmora",
        .linkSource = "pelmora",
        .singleInstanceKey = "PELMORA",
        .editionSuffix = "",
        .windowIconPath = ":/image/application-icon.ico",
        .agreementVersion = 1,
        .installerProductGuid = "4e7a2c91-b3d8-4f06-a51e-7c29d0f83b64",
        .urlScheme = "pelmorark",
    };
}

int run(int& argc, char** argv, corvane::http::HttpApplicationContext& httpContext)
{
    auto requestsPool = corvane::http::HttpRequestsPool::create(httpContext, maxActiveRequests);
    // Destroying it deletes the application object and stops the requests, before the context goes.
    Pelmora::AppInitializer initializer("qrc:/View/Main.qml", applicationInfo(), httpContext, std::move(requestsPool));
    try {
        return initializer.run(argc, argv);
    } catch (const std::exception& error) {
        // Such as a main window whose views cannot be made: no crash, so the program ends in order and says why,
        // while the initializer still keeps the log open.
        Base::Log::fatal("start", "The program stops on an error: " + QString::fromUtf8(error.what()));
        return EXIT_FAILURE;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread: threads read the environment without a lock.
    Pelmora::StartEnvironment::prepare();
    Base::ProgramEnd::arm();
    corvane::allocator::mergeEveryFreeAtOnce();
    corvane::allocator::mapLargeBlocksApart();
    Base::FileSystem::limitCreatedModes();
    boost::asio::thread_pool pool(1);
    int exitCode = EXIT_FAILURE;
    {
        corvane::http::HttpApplicationContext httpContext(boost::asio::any_io_executor(pool.get_executor()));
        httpContext.setUserAgent(userAgent);
        exitCode = run(argc, argv, httpContext);
    }
    pool.stop();
    pool.join();
    // Ended in order on a signal of the desktop: whoever sent it learns that it did.
    Platform::EndSignals::endBy(Platform::EndSignals::received());
    return exitCode;
}
