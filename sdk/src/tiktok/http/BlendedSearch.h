#pragma once

#include <corvane/runtime/Controller.h>
#include <corvane/tiktok/http/SearchResult.h>
#include <corvane/utils/Logger.h>

#include <deque>
#include <memory>
#include <mutex>

namespace corvane::http {
struct HttpSimpleResponse;
}

namespace corvane::tiktokhttpreceiver {

class Core;

/// Asks the service for the accounts, the hashtags and the tracks that match a query, and mixes them in turn.
/// Searches, and the three requests of each, run strictly one after another. Any thread may call it.
class BlendedSearch : public std::enable_shared_from_this<BlendedSearch>
{
public:
    explicit BlendedSearch(std::weak_ptr<Core> core);

    /// Throws `std::runtime_error` if the receiver's asio context has been stopped.
    void search(std::string query, const Controller& controller, SearchCallback callback);

private:
    struct Request;

    void discoverSearchImpl(const std::shared_ptr<Request>& request);
    void sendNextRequest(const Core& core, const std::shared_ptr<Request>& request);
    std::vector<SearchResult> parseResponses(Request& request) const;
    std::error_code parseResponse(SearchResultType type, const http::HttpSimpleResponse& response,
                                  std::vector<SearchResult>& hits) const;
    void finish(Request& request, std::vector<SearchResult> results);

    const std::weak_ptr<Core> m_core;
    const Logger m_log{"BlendedSearch"};

    std::mutex m_mutex;
    /// The running search, followed by those that wait.
    std::deque<std::shared_ptr<Request>> m_searches;
};

} // namespace corvane::tiktokhttpreceiver
