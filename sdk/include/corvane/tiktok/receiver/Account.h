#pragma once

#include <corvane/tiktok/receiver/PageJsons.h>
#include <corvane/utils/Logger.h>
#include <corvane/webengine/CookiesStorer.h>

#include <functional>
#include <memory>
#include <mutex>
#include <system_error>

namespace corvane {
class AsyncContext;
}

namespace corvane::tiktokreceiver {

/// What the application must store to restore the account at the next start. Each is called on the
/// async context, in the order of the changes, and may be empty.
struct AccountCallbacks
{
    std::function<void(std::string)> onNameChanged;
    std::function<void(std::string)> onAvatarUrlChanged;
    /// Receives the serialised authorisation cookies; an empty text means that the session has ended.
    std::function<void(std::string)> onCookiesChanged;
};

/// The user's identity at the service: handle, avatar and the session's cookies. Any thread may call it.
class Account
{
public:
    /// Calls no callback. Throws `std::runtime_error` without a storer.
    static std::shared_ptr<Account> create(const std::weak_ptr<AsyncContext>& asyncContext, std::string name,
                                           std::string avatarUrl, std::unique_ptr<webengine::CookiesStorer> storer,
                                           AccountCallbacks callbacks);

    /// True while an authorisation cookie is held, whether or not the service still honours it.
    bool isLoggedIn() const;
    std::string name() const;

    /// The authorisation cookies, which restore the log-in.
    std::vector<webengine::Cookie> cookies() const;
    /// The authorisation cookies as one text.
    std::string serializedSessionCookies() const;
    /// The wider set of cookies that must be withdrawn to end the log-in.
    std::vector<webengine::Cookie> sessionCookies() const;

    void addCookie(const webengine::Cookie& cookie);
    void setName(const std::string& name);
    void setAvatarUrl(const std::string& avatarUrl);

    /// Reports no change: whoever brings the cookies knows them. Throws `std::runtime_error` without a storer.
    void setCookiesStorer(std::unique_ptr<webengine::CookiesStorer> storer);

    /// Forgets the cookies.
    void resetSession();
    /// Forgets the name, the avatar and the cookies.
    void reset();

    /// Takes the name and the avatar from a page loaded with the session. A page that does not show the
    /// user means that the session has expired: the account resets itself and answers `CantParseJson`.
    std::error_code updateAuthoriseState(const PageJsons& jsons);

protected:
    Account(const std::weak_ptr<AsyncContext>& asyncContext, std::string name, std::string avatarUrl,
            std::unique_ptr<webengine::CookiesStorer> storer, AccountCallbacks callbacks);

private:
    void report(const std::function<void(std::string)>& callback, std::string value) const;
    void reportCookies() const;

    const std::weak_ptr<AsyncContext> m_asyncContext;
    const AccountCallbacks m_callbacks;
    const Logger m_log{"Account"};

    mutable std::mutex m_mutex;
    std::unique_ptr<webengine::CookiesStorer> m_cookiesStorer;
    std::string m_name;
    std::string m_avatarUrl;
};

} // namespace corvane::tiktokreceiver
