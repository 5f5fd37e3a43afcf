/*
 * Sets up the reachability probe with the URLs to check and ties its two callbacks to the signals
 * of the object that QML sees.
 */
#include <Base/network/NetworkReachability.h>

#include <Base/core/Dispatch.h>
#include <corvane/Addresses.h>
#include <corvane/utils/Format.h>

namespace Base {
namespace {

std::vector<std::string> probeUrls(const QStringList& urls)
{
    std::vector<std::string> all;
    for (const QString& url : urls)
        all.push_back(url.toStdString());
    // Added last, so the given URLs keep their order before it, and an empty list still leaves one
    // address to check.
    all.push_back(corvane::format("http://%1%/generate_204", corvane::addresses::connectivityCheckHost));
    return all;
}

} // namespace

// The callbacks hold `this` and go through `Dispatch`, so that the signals are emitted in this
// object's thread.
NetworkReachability::NetworkReachability(const corvane::http::HttpApplicationContext& context, const QStringList& urls,
                                         const ProbeTimings& timings)
    : m_probe(context, probeUrls(urls),
              Dispatch::executableInContextThread(this, Dispatch::bind(&NetworkReachability::reachableChanged, this)),
              Dispatch::executableInContextThread(this, Dispatch::bind(&NetworkReachability::reachableUpdated, this)),
              timings)
{}

} // namespace Base
