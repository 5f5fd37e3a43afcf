#pragma once

#include <corvane/advertisement/context.h>
#include <corvane/advertisement/instance.h>

#include <functional>
#include <thread>

namespace corvane::http {
class HttpApplicationContext;
}

namespace corvane::advertisement {

/// The placements of one download of the advertisement feed, from which advertisements are drawn at random.
/// For one thread at a time.
class provider
{
public:
    enum State
    {
        Ready = 1,
        DownloadFailed = 3,
        ParseFailed = 4
    };

    /// The provider is null unless the state is `Ready`.
    using Callback = std::function<void(State, std::shared_ptr<provider>)>;

    /// Fetches the feed and reads it as `parseConfig` does, on the thread that it returns. That thread calls
    /// `callback`, which may be empty, exactly once. Destroying the thread object cancels the download and waits for
    /// the callback, and must happen before the executor of `context` goes.
    [[nodiscard]] static std::jthread create(const http::HttpApplicationContext& context, const std::string& url,
                                             const std::string& applicationId, const std::string& platform,
                                             const std::string& version, const std::string& region,
                                             const std::string& locale, Callback callback);

    explicit provider(details::contexts contexts);
    virtual ~provider();

    /// Draws from the first placement that has this name or none. Null if that one has nothing to offer.
    std::shared_ptr<instance> get(const std::string& placement);

private:
    details::contexts m_contexts;
};

} // namespace corvane::advertisement
