#include "Browser.h"

#include "BrowserClient.h"
#include "HiddenPage.h"

#include <corvane/webengine/CookieUtils.h>

#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace corvane::webengine {

Browser::Browser()
{
    renewProfile();
}

Browser::~Browser() = default;

HiddenPage& Browser::newPage(std::shared_ptr<BrowserClient> owner)
{
    m_page.reset();
    // A profile notices a new proxy only after it has sent further requests the old way.
    if (QNetworkProxy::applicationProxy() != m_proxy)
        renewProfile();
    m_page = std::make_unique<HiddenPage>(*m_profile, std::move(owner));
    // A page whose renderer has ended answers nothing again. It goes at once, on the next turn, as its signal is still
    // being sent: so every question still open is answered, and its client loads again on a page with a new renderer
    // instead of waiting for each answer's time-out.
    HiddenPage* const page = m_page.get();
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, page, [this, page] {
        QTimer::singleShot(0, page, [this, page] {
            if (m_page.get() == page)
                m_page.reset();
        });
    });
    return *m_page;
}

HiddenPage* Browser::pageOf(const BrowserClient& client) const
{
    return m_page && m_page->belongsTo(client) ? m_page.get() : nullptr;
}

void Browser::closePageOf(const BrowserClient& client)
{
    if (pageOf(client))
        m_page.reset();
}

void Browser::setUserAgent(const QString& userAgent)
{
    m_userAgent = userAgent;
    m_profile->setHttpUserAgent(userAgent);
}

void Browser::setCookie(const QNetworkCookie& cookie)
{
    remember(cookie);
    giveToEngine(cookie);
}

void Browser::deleteCookie(const QNetworkCookie& cookie)
{
    forget(cookie);
    m_profile->cookieStore()->deleteCookie(cookie);
}

void Browser::clear()
{
    // The engine's own clearing ends at an unknown time, and could undo the cookies that are set next.
    m_cookies.clear();
    renewProfile();
}

void Browser::reportCookiesTo(std::shared_ptr<BrowserClient> client)
{
    m_cookieClient = std::move(client);
    for (const QNetworkCookie& cookie : std::as_const(m_cookies))
        report(cookie);
}

void Browser::renewProfile()
{
    m_page.reset();
    m_profile.reset();
    m_proxy = QNetworkProxy::applicationProxy();
    m_profile = std::make_unique<QWebEngineProfile>();
    if (!m_userAgent.isEmpty())
        m_profile->setHttpUserAgent(m_userAgent);

    const QWebEngineCookieStore* store = m_profile->cookieStore();
    QObject::connect(store, &QWebEngineCookieStore::cookieAdded, store, [this](const QNetworkCookie& cookie) {
        remember(cookie);
        report(cookie);
    });
    QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, store,
                     [this](const QNetworkCookie& cookie) { forget(cookie); });
    for (const QNetworkCookie& cookie : std::as_const(m_cookies))
        giveToEngine(cookie);
}

void Browser::giveToEngine(QNetworkCookie cookie)
{
    // A domain without a leading dot marks a cookie of one host. Passed on as an attribute, it would widen
    // the cookie to the host's subdomains.
    QUrl origin;
    if (!cookie.domain().startsWith('.')) {
        origin.setScheme("https");
        origin.setHost(cookie.domain());
        cookie.setDomain({});
    }
    m_profile->cookieStore()->setCookie(cookie, origin);
}

void Browser::remember(const QNetworkCookie& cookie)
{
    forget(cookie);
    m_cookies.append(cookie);
}

void Browser::forget(const QNetworkCookie& cookie)
{
    m_cookies.removeIf([&](const QNetworkCookie& known) { return known.hasSameIdentifier(cookie); });
}

void Browser::report(const QNetworkCookie& cookie) const
{
    if (Cookie converted; m_cookieClient && utils::parse(cookie, converted))
        m_cookieClient->reportCookie(std::move(converted));
}

} // namespace corvane::webengine
