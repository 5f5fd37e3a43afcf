#include <corvane/advertisement/download.h>

#include <corvane/http/requests/SyncHttpRequest.h>

namespace corvane::advertisement {

std::optional<std::string> download(const http::HttpApplicationContext& context, const std::string& url,
                                    std::stop_token stopToken)
{
    try {
        http::SyncHttpRequest request(context);
        request.setStopToken(std::move(stopToken));
        if (!url.empty() && request.perform(url))
            return request.body();
    } catch (const std::exception&) {
        // The application does without advertisements, and says nothing about it.
    }
    return std::nullopt;
}

} // namespace corvane::advertisement
