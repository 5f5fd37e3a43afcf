#pragma once

#include <corvane/http/context/HttpProxySettings.h>
#include <corvane/http/url/AddressRule.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

namespace corvane::http {

/// The proxy, time-outs and redirect rules of the HTTP downloader.
///
/// Any thread may read and change the proxy. The plain values have no lock: set them before downloads start.
class HttpConnectionSettings
{
public:
    /// Keeps a slot connected until its last copy is released. It may outlive the settings.
    using Connection = std::shared_ptr<void>;

    /// Enough for any real chain of short links and CDN hops, and soon the end of a loop.
    static constexpr std::uint64_t defaultMaxRedirects = 20;

    HttpConnectionSettings();
    /// Copies the proxy and the values, but no subscriber. A copy of a pending proxy takes what `other` is set to
    /// next, again and again while its own proxy is pending, so that no copy waits for a proxy that only the
    /// original is given.
    HttpConnectionSettings(const HttpConnectionSettings& other);
    HttpConnectionSettings& operator=(const HttpConnectionSettings&) = delete;
    ~HttpConnectionSettings();

    HttpProxySettings proxy() const;
    /// Stores the proxy, then emits `proxyChanged` on this thread, with no lock held.
    void setProxy(const HttpProxySettings& proxy);
    /// Releasing the connection does not wait for a call under way, so the slot holds its target weakly.
    [[nodiscard]] Connection connectProxyChanged(std::function<void(const HttpProxySettings&)> slot);
    /// While the proxy is pending, keeps `resume` until the connection is released, and calls it on the thread that
    /// sets the proxy whenever a proxy that is not pending is set. Returns null, and keeps nothing, when the proxy is
    /// not pending.
    [[nodiscard]] Connection whenProxyComplete(std::function<void()> resume);

    /// The time allowed from the start of a download to its response headers.
    std::chrono::milliseconds startTimeout{120'000};
    /// The time allowed for each read of the body.
    std::chrono::milliseconds readTimeout{120'000};
    /// The time allowed for one attempt at an answer that is collected in memory, from its start to its last byte,
    /// however steadily the bytes come. Downloads into files have no such limit.
    std::chrono::milliseconds answerTimeout{300'000};
    /// The pause before the next read while the bandwidth limit is reached.
    std::chrono::milliseconds limitWait{600};
    /// Carried with the settings; nothing reads it.
    std::int64_t reserved = 16;
    /// How many requests in a row that bring no new byte a download into a file makes before it gives up. An answer
    /// cut as too slow counts among them whatever it brought.
    int attemptsInARow = 3;
    /// A download into a file cuts an answer whose body brings fewer than `slowBytes` in any `slowWindow`, 1 KiB a
    /// second by default, and asks again for the rest: a body that trickles in meets no idle time-out. A window
    /// in which the bandwidth limit held the reads back counts as fast enough.
    std::uint64_t slowBytes = 60 * 1024;
    std::chrono::milliseconds slowWindow{60'000};
    /// The time in which a quick answer has begun to bring its body: the least that a file in the download queue's
    /// line is given to keep the pace before it is judged, where the files before it fell behind one after another.
    std::chrono::milliseconds quickStart{1'000};
    /// Whether the first answer cut as too slow ends a download into a file with `ErrorSlow`, instead of asking again:
    /// for an owner that sets such a file aside, and lets other files go first.
    bool slowAnswerEnds = false;
    /// How long a download into a file leaves a server that answered 429 or 503 alone before it asks again: as long as
    /// its Retry-After says, but no less than `busyPause`, which is also the pause where it says nothing, and no more
    /// than `longestBusyPause`.
    std::chrono::milliseconds busyPause{5'000};
    std::chrono::milliseconds longestBusyPause{120'000};
    /// The largest resource that a download into a file takes; one that says it is larger, or whose body grows larger,
    /// fails at once with `ErrorDownload`.
    std::uint64_t largestResource = std::numeric_limits<std::uint64_t>::max();
    /// How many redirects one download follows; one more ends it with `error::too_many_redirects`.
    std::uint64_t maxRedirects = defaultMaxRedirects;
    /// Where every download and request made with these settings may go, redirects included.
    AddressRule addressRule = AddressRule::Any;

private:
    struct Proxy;

    /// Shared, so that a copy's following holds it weakly.
    std::shared_ptr<Proxy> m_proxy;
};

} // namespace corvane::http
