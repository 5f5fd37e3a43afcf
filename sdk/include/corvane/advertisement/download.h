#pragma once

#include <optional>
#include <stop_token>
#include <string>

namespace corvane::http {
class HttpApplicationContext;
}

namespace corvane::advertisement {

/// Fetches the feed or a banner on the calling thread. Any failure, and a stop, gives no value.
std::optional<std::string> download(const http::HttpApplicationContext& context, const std::string& url,
                                    std::stop_token stopToken);

} // namespace corvane::advertisement
