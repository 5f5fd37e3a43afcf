#pragma once

#include <corvane/http/requests/HttpSimpleResponse.h>

#include <boost/asio/any_io_executor.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace boost::asio {
template <class Executor>
class basic_yield_context;
}

namespace corvane {
class AsioContext;
}

namespace corvane::http {

class HttpApplicationContext;

/// Fetches one resource from a list of alternative URLs: a GET to each in turn, until one answers with status 200.
///
/// Each run forgets the outcome of the one before. Start one at a time, and keep the object alive until it has ended.
/// Any thread may call the getters meanwhile; they never wait for the network.
class SpawnRequestsPerform
{
public:
    using Yield = boost::asio::basic_yield_context<boost::asio::any_io_executor>;
    using Callback = std::function<void(std::vector<HttpSimpleResponse>)>;

    /// `context` must outlive the object. The synchronous and coroutine runs give each URL `startTimeout` to answer.
    explicit SpawnRequestsPerform(HttpApplicationContext& context,
                                  std::chrono::milliseconds startTimeout = std::chrono::seconds(5));

    void setUrls(std::vector<std::string> urls);
    void clearResponses();
    bool succeeded() const;
    /// The body of the last response that was collected, or an empty text.
    std::string lastBody() const;

    /// Blocks the calling thread. Sends no cookies, and collects only the successful response.
    bool performSync();

    /// The same from inside the coroutine of `yield`, with the session's cookies; those it receives are not kept.
    /// False without an `asioContext`.
    bool performAsync(const std::shared_ptr<AsioContext>& asioContext, const Yield& yield);

    /// Runs inside the context's session and collects the failed responses too. `callback` is called once with all of
    /// them: on the context's executor, or at once if no attempt can be started, and then the result is false.
    bool performWithCallback(Callback callback);

private:
    using Attempt = std::function<HttpSimpleResponse(const std::string& url)>;

    bool tryEachUrl(const Attempt& attempt);
    bool attemptWithCallback(std::size_t index, const Callback& callback);
    void beginRun();
    std::optional<std::string> urlAt(std::size_t index) const;
    void collect(HttpSimpleResponse response, bool succeeded);
    std::vector<HttpSimpleResponse> responses() const;

    HttpApplicationContext& m_context;
    const std::chrono::milliseconds m_startTimeout;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_urls;
    bool m_succeeded = false;
    std::vector<HttpSimpleResponse> m_responses;
};

} // namespace corvane::http
