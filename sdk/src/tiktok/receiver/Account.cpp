/*
 * Keeps the name, avatar address and cookies of one account and reports their changes through
 * callbacks bound to the async context. Each accessor and setter takes the mutex itself, and a
 * change is reported under the same lock that made it. updateAuthoriseState() feeds in what a page
 * says about the account, and clears everything if that can't be read.
 */
#include <corvane/tiktok/receiver/Account.h>

#include "receiver/PageJsonFallback.h"
#include "records/LogExcerpt.h"

#include <corvane/http/context/AsyncContextBinder.h>
#include <corvane/tiktok/records/JsonParser.h>
#include <corvane/tiktok/webview/ReceiverError.h>
#include <corvane/utils/MakeSharedHelper.h>
#include <corvane/webengine/CookieUtils.h>

#include <boost/exception/diagnostic_information.hpp>

namespace corvane::tiktokreceiver {
namespace {

/// Pages are large, so only the start of the first that fails in a run is written to the log.
std::string pageTextsForLog(const PageJsons& jsons)
{
    // Shared by all accounts of the process; the atomic exchange lets exactly one caller see
    // false, even if several fail at once.
    static std::atomic<bool> accountInfoLogged = false;
    if (accountInfoLogged.exchange(true))
        return "Content: was logged earlier";

    return safeFormat(
        "publicationsAndOptionalContentSourceInfo: %1%\noptionalContentSourceInfo: %2%",
        tiktokutils::logExcerpt(jsons.publicationsAndOptionalContentSourceInfo),
        tiktokutils::logExcerpt(jsons.optionalContentSourceInfo.value_or("optionalContentSourceInfo has no value")));
}

} // namespace

std::shared_ptr<Account> Account::create(const std::weak_ptr<AsyncContext>& asyncContext, std::string name,
                                         std::string avatarUrl, std::unique_ptr<webengine::CookiesStorer> storer,
                                         AccountCallbacks callbacks)
{
    return std::make_shared<MakeSharedHelper<Account>>(asyncContext, std::move(name), std::move(avatarUrl),
                                                       std::move(storer), std::move(callbacks));
}

Account::Account(const std::weak_ptr<AsyncContext>& asyncContext, std::string name, std::string avatarUrl,
                 std::unique_ptr<webengine::CookiesStorer> storer, AccountCallbacks callbacks)
    : m_asyncContext(asyncContext),
      m_callbacks(std::move(callbacks)),
      m_cookiesStorer(std::move(storer)),
      m_name(std::move(name)),
      m_avatarUrl(std::move(avatarUrl))
{
    // The other methods use the storer without a check, so it must never be null;
    // setCookiesStorer() keeps the same rule.
    if (!m_cookiesStorer)
        throw std::runtime_error("Account::Account: can't create account without cookie store");
}

bool Account::isLoggedIn() const
{
    const std::lock_guard lock(m_mutex);
    // Being logged in means no more than that the storer holds something; the cookies are not
    // checked with the service.
    return !m_cookiesStorer->isEmpty();
}

std::string Account::name() const
{
    const std::lock_guard lock(m_mutex);
    return m_name;
}

std::vector<webengine::Cookie> Account::cookies() const
{
    const std::lock_guard lock(m_mutex);
    return m_cookiesStorer->cookies();
}

std::string Account::serializedSessionCookies() const
{
    // Takes its input from cookies(), not sessionCookies(). No lock here, as cookies() locks and
    // returns a copy.
    return webengine::utils::serializeCookies(cookies());
}

std::vector<webengine::Cookie> Account::sessionCookies() const
{
    const std::lock_guard lock(m_mutex);
    return m_cookiesStorer->sessionCookies();
}

void Account::addCookie(const webengine::Cookie& cookie)
{
    const std::lock_guard lock(m_mutex);
    // The storer's answer decides whether the callback is told about the cookie.
    if (m_cookiesStorer->addCookie(cookie))
        reportCookies();
}

void Account::setName(const std::string& name)
{
    const std::lock_guard lock(m_mutex);
    // An unchanged name is not reported, so repeated page updates with the same data stay silent.
    if (name == m_name)
        return;

    m_log.info("setName: old name = '%1%', new name = '%2%';", m_name, name);
    m_name = name;
    report(m_callbacks.onNameChanged, name);
}

void Account::setAvatarUrl(const std::string& avatarUrl)
{
    const std::lock_guard lock(m_mutex);
    if (avatarUrl == m_avatarUrl)
        return;

    m_log.info("setAvatarUrl: old avatarUrl = '%1%', new avatarUrl = '%2%';", m_avatarUrl, avatarUrl);
    m_avatarUrl = avatarUrl;
    report(m_callbacks.onAvatarUrlChanged, avatarUrl);
}

void Account::setCookiesStorer(std::unique_ptr<webengine::CookiesStorer> storer)
{
    if (!storer)
        throw std::runtime_error("Account::setCookiesStorer: obj is nullptr");

    const std::lock_guard lock(m_mutex);
    // The swap itself is not reported: onCookiesChanged follows only from addCookie() and
    // resetSession().
    m_cookiesStorer = std::move(storer);
}

void Account::resetSession()
{
    const std::lock_guard lock(m_mutex);
    // An empty session returns early, so a second reset in a row reports nothing.
    if (m_cookiesStorer->isEmpty())
        return;

    m_log.info("resetSession: clear session");
    m_cookiesStorer->clear();
    reportCookies();
}

// The three steps lock one by one, so another thread may see the name already cleared while the
// cookies are still there.
void Account::reset()
{
    setName({});
    setAvatarUrl({});
    resetSession();
}

std::error_code Account::updateAuthoriseState(const PageJsons& jsons)
{
    try {
        // The description is complete before the first setter runs, so a parsing failure never
        // leaves a new name beside an old avatar. Success leaves the cookies alone.
        const auto description = parseFromEitherJson(&JsonParser::parseAccountDescription, jsons);
        setName(description.uniqueId);
        setAvatarUrl(description.avatarUri);
        return {};
    } catch (...) {
        m_log.error("updateAuthoriseState: can't parse account info\nException:%1%%2%",
                    boost::current_exception_diagnostic_information(), pageTextsForLog(jsons));
        // An unreadable page counts as a lost login: the cookies go too, and isLoggedIn() is false
        // afterwards unless new ones are added.
        reset();
        return Error::CantParseJson;
    }
}

/// Called under the mutex, so that the reports are posted in the order of the changes.
void Account::report(const std::function<void(std::string)>& callback, std::string value) const
{
    // A callback may be left empty, and the change is then made without a report.
    if (callback)
        AsyncContextBinder(m_asyncContext, callback)(std::move(value));
}

void Account::reportCookies() const
{
    // Reads the storer directly because the caller already holds the mutex, which cookies() would
    // try to lock again.
    report(m_callbacks.onCookiesChanged, webengine::utils::serializeCookies(m_cookiesStorer->cookies()));
}

} // namespace corvane::tiktokreceiver
