#include <corvane/http/context/HttpConnectionSettings.h>

#include <boost/signals2/signal.hpp>

#include <mutex>

namespace corvane::http {

struct HttpConnectionSettings::Proxy
{
    void set(const HttpProxySettings& proxy)
    {
        {
            const std::lock_guard lock(mutex);
            settings = proxy;
        }
        proxyChanged(proxy);
    }

    /// Takes the original's proxy only while this one is pending, so that the owner's own later choice stands.
    void follow(const HttpProxySettings& proxy)
    {
        {
            const std::lock_guard lock(mutex);
            if (!settings.pending)
                return;
            settings = proxy;
        }
        proxyChanged(proxy);
    }

    std::mutex mutex;
    HttpProxySettings settings;
    boost::signals2::signal<void(const HttpProxySettings&)> proxyChanged;
    /// The original's signal, for a copy of a pending proxy.
    boost::signals2::scoped_connection original;
};

HttpConnectionSettings::HttpConnectionSettings() : m_proxy(std::make_shared<Proxy>()) {}

HttpConnectionSettings::HttpConnectionSettings(const HttpConnectionSettings& other)
    : startTimeout(other.startTimeout),
      readTimeout(other.readTimeout),
      answerTimeout(other.answerTimeout),
      limitWait(other.limitWait),
      reserved(other.reserved),
      attemptsInARow(other.attemptsInARow),
      slowBytes(other.slowBytes),
      slowWindow(other.slowWindow),
      quickStart(other.quickStart),
      slowAnswerEnds(other.slowAnswerEnds),
      busyPause(other.busyPause),
      longestBusyPause(other.longestBusyPause),
      largestResource(other.largestResource),
      maxRedirects(other.maxRedirects),
      addressRule(other.addressRule),
      m_proxy(std::make_shared<Proxy>())
{
    // Under the original's lock, so that no change falls between the copy and the following.
    const std::lock_guard lock(other.m_proxy->mutex);
    m_proxy->settings = other.m_proxy->settings;
    if (m_proxy->settings.pending)
        m_proxy->original = other.m_proxy->proxyChanged.connect([copy = std::weak_ptr(m_proxy)](const auto& proxy) {
            if (const auto followed = copy.lock())
                followed->follow(proxy);
        });
}

HttpConnectionSettings::~HttpConnectionSettings() = default;

HttpProxySettings HttpConnectionSettings::proxy() const
{
    const std::lock_guard lock(m_proxy->mutex);
    return m_proxy->settings;
}

void HttpConnectionSettings::setProxy(const HttpProxySettings& proxy)
{
    m_proxy->set(proxy);
}

HttpConnectionSettings::Connection
HttpConnectionSettings::connectProxyChanged(std::function<void(const HttpProxySettings&)> slot)
{
    return std::make_shared<boost::signals2::scoped_connection>(m_proxy->proxyChanged.connect(std::move(slot)));
}

HttpConnectionSettings::Connection HttpConnectionSettings::whenProxyComplete(std::function<void()> resume)
{
    // Under the lock, so that a proxy set meanwhile either is seen here or reaches the slot.
    const std::lock_guard lock(m_proxy->mutex);
    if (!m_proxy->settings.pending)
        return nullptr;
    return std::make_shared<boost::signals2::scoped_connection>(
        m_proxy->proxyChanged.connect([resume = std::move(resume)](const HttpProxySettings& proxy) {
            if (!proxy.pending)
                resume();
        }));
}

} // namespace corvane::http
