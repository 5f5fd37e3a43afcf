#include "http/BlendedSearch.h"

#include "http/Requests.h"
#include "records/LogExcerpt.h"

#include <corvane/http/requests/HttpRequestPerform.h>
#include <corvane/runtime/AsioContext.h>
#include <corvane/tiktok/http/Core.h>
#include <corvane/tiktok/records/JsonParser.h>

#include <boost/exception/diagnostic_information.hpp>

namespace corvane::tiktokhttpreceiver {
namespace {

using tiktokreceiver::JsonParser;

/// In the order in which they are requested and blended.
constexpr std::array searchedTypes{SearchResultType::User, SearchResultType::Challenge, SearchResultType::Music};

using HitsByType = std::array<std::vector<SearchResult>, searchedTypes.size()>;

template <typename Description>
std::vector<SearchResult> parseHits(void (*parse)(const std::string&, std::vector<Description>&),
                                    const std::string& body)
{
    std::vector<Description> descriptions;
    parse(body, descriptions);
    return {std::make_move_iterator(descriptions.begin()), std::make_move_iterator(descriptions.end())};
}

std::vector<SearchResult> parseHits(SearchResultType type, const std::string& body)
{
    if (type == SearchResultType::User)
        return parseHits(&JsonParser::parseUserDescriptions, body);
    if (type == SearchResultType::Challenge)
        return parseHits(&JsonParser::parseChallengeDescriptions, body);
    return parseHits(&JsonParser::parseMusicDescriptions, body);
}

/// Takes one hit of each list in turn until all are used up.
std::vector<SearchResult> blend(HitsByType lists)
{
    std::size_t total = 0;
    for (const auto& hits : lists)
        total += hits.size();

    std::vector<SearchResult> blended;
    blended.reserve(total);
    for (std::size_t rank = 0; blended.size() < total; ++rank) {
        for (auto& hits : lists) {
            if (rank < hits.size())
                blended.push_back(std::move(hits[rank]));
        }
    }
    return blended;
}

} // namespace

/// One search. Only its current step touches it, so it needs no lock.
struct BlendedSearch::Request
{
    std::string query;
    Controller controller;
    SearchCallback callback;
    /// The answers so far, in the order of `searchedTypes`.
    std::vector<http::HttpSimpleResponse> responses;
    std::error_code error;
};

BlendedSearch::BlendedSearch(std::weak_ptr<Core> core) : m_core(std::move(core)) {}

void BlendedSearch::search(std::string query, const Controller& controller, SearchCallback callback)
{
    const auto core = m_core.lock();
    const auto context = core ? core->asioContext().lock() : nullptr;
    if (!context)
        return;

    const auto pool = context->makeWorkGuard();
    const auto request = std::make_shared<Request>(Request{std::move(query), controller, std::move(callback)});

    // Queued here and not on the pool, whose threads could swap two searches.
    const std::lock_guard lock(m_mutex);
    m_searches.push_back(request);
    if (m_searches.size() > 1)
        return;

    boost::asio::post(pool.get_executor(), [weak = weak_from_this(), request] {
        if (const auto self = weak.lock())
            self->discoverSearchImpl(request);
    });
}

/// Runs when the search's turn has come, and again after each response.
void BlendedSearch::discoverSearchImpl(const std::shared_ptr<Request>& request)
{
    const auto core = m_core.lock();
    if (!core)
        return;
    if (request->controller.impl()->isStopped())
        return finish(*request, {});

    std::vector<SearchResult> results;
    try {
        if (request->responses.size() < searchedTypes.size())
            return sendNextRequest(*core, request);
        results = parseResponses(*request);
    } catch (...) {
        m_log.error("discoverSearchImpl: %1% discover search unexpected exception:\nException: %2%", request->query,
                    boost::current_exception_diagnostic_information());
        request->error = Error::UnexpectedError;
    }
    finish(*request, std::move(results));
}

void BlendedSearch::sendNextRequest(const Core& core, const std::shared_ptr<Request>& request)
{
    auto onResponse = [weak = weak_from_this(), request](http::HttpSimpleResponse response) {
        if (const auto self = weak.lock()) {
            request->responses.push_back(std::move(response));
            self->discoverSearchImpl(request);
        }
    };
    const SearchResultType type = searchedTypes.at(request->responses.size());
    core.httpPerformer()->perform(discoverRequest(type, request->query, core.userAgent()), std::move(onResponse),
                                  /*interruptOnHeaders=*/false);
}

std::vector<SearchResult> BlendedSearch::parseResponses(Request& request) const
{
    HitsByType hits;
    for (std::size_t i = 0; i < searchedTypes.size(); ++i) {
        if (const std::error_code error = parseResponse(searchedTypes[i], request.responses[i], hits[i]))
            request.error = error;
    }
    return blend(std::move(hits));
}

std::error_code BlendedSearch::parseResponse(SearchResultType type, const http::HttpSimpleResponse& response,
                                             std::vector<SearchResult>& hits) const
{
    if (response.error) {
        m_log.error("parseResponses: %1% discover request error (error = %2%; message = %3%)\nContent: %4%", type,
                    response.error, response.error.message(), tiktokutils::logExcerpt(response.body));
        return Error::HttpErrorReceived;
    }

    try {
        hits = parseHits(type, response.body);
        return {};
    } catch (...) {
        m_log.error("parseResponses: can't parse %1% discover search content\nContent = %2%", type,
                    tiktokutils::logExcerpt(response.body));
        return Error::JsonParseError;
    }
}

void BlendedSearch::finish(Request& request, std::vector<SearchResult> results)
{
    if (request.controller.impl()->isStopped())
        request.error = Error::ProcessCancelled;

    try {
        if (request.callback)
            request.callback(request.error, std::move(results));
    } catch (...) {
        // Left to escape, it would keep this search at the front of the queue for good.
        m_log.error("finish: callback failed: %1%", boost::current_exception_diagnostic_information());
    }
    request.controller.impl()->endWork();

    std::unique_lock lock(m_mutex);
    m_searches.pop_front();
    if (m_searches.empty())
        return;

    const auto next = m_searches.front();
    lock.unlock();
    discoverSearchImpl(next);
}

} // namespace corvane::tiktokhttpreceiver
