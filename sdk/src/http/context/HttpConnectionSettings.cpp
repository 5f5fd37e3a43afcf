#include <corvane/http/context/HttpConnectionSettings.h>

#include <boost/signals2/signal.hpp>

#include <mutex>

namespace corvane::http {

struct HttpConnectionSettings::Proxy
{
    std::mutex mutex;
    HttpProxySettings settings;
    boost::signals2::signal<void(const HttpProxySettings&)> proxyChanged;
};

HttpConnectionSettings::HttpConnectionSettings() : m_proxy(std::make_unique<Proxy>()) {}

HttpConnectionSettings::HttpConnectionSettings(const HttpConnectionSettings& other)
    : startTimeout(other.startTimeout),
      readTimeout(other.readTimeout),
      answerTimeout(other.answerTimeout),
      limitWait(other.limitWait),
      reserved(other.reserved),
      maxRedirects(other.maxRedirects),
      httpsRedirectsOnly(other.httpsRedirectsOnly),
      m_proxy(std::make_unique<Proxy>())
{
    m_proxy->settings = other.proxy();
}

HttpConnectionSettings::~HttpConnectionSettings() = default;

HttpProxySettings HttpConnectionSettings::proxy() const
{
    const std::lock_guard lock(m_proxy->mutex);
    return m_proxy->settings;
}

void HttpConnectionSettings::setProxy(const HttpProxySettings& proxy)
{
    {
        const std::lock_guard lock(m_proxy->mutex);
        m_proxy->settings = proxy;
    }
    m_proxy->proxyChanged(proxy);
}

HttpConnectionSettings::Connection
HttpConnectionSettings::connectProxyChanged(std::function<void(const HttpProxySettings&)> slot)
{
    return std::make_shared<boost::signals2::scoped_connection>(m_proxy->proxyChanged.connect(std::move(slot)));
}

} // namespace corvane::http
