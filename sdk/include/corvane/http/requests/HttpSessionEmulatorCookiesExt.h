#pragma once

#include <corvane/http/cookies/CookieStore.h>
#include <corvane/http/requests/HttpSessionEmulator.h>

namespace corvane::http {

/// The emulator that keeps its cookies in a `cookie_store`. It has no lock of its own; `create` adds one.
class HttpSessionEmulatorCookiesExt final : public HttpSessionEmulator
{
public:
    /// An emulator over that very store, for any thread. From now on the store must be reached through the emulator
    /// alone, since HTTP threads read it. Throws `std::runtime_error` without a store.
    static std::shared_ptr<HttpSessionEmulator> create(std::shared_ptr<cookie_store> store);
    static std::shared_ptr<HttpSessionEmulator> create(cookie_store store);

    explicit HttpSessionEmulatorCookiesExt(std::shared_ptr<cookie_store> store);
    explicit HttpSessionEmulatorCookiesExt(cookie_store store);

    void storeResponseCookies(const HttpSimpleResponse& response) override;
    /// Of two cookies with one name the later one wins, and an empty value takes the name out of the map.
    void addRequestCookies(HttpSimpleRequest& request) override;
    void clearCookies() override;
    /// Keeps the redirect's cookies; refuses only an empty `url`.
    bool processRedirect(const std::string& url, const HttpHeaders& headers) override;
    std::shared_ptr<HttpSessionEmulator> clone() override;
    void insertCookie(cookie item) override;
    void getCookies(const std::string& url, std::vector<cookie>& out) override;

private:
    std::shared_ptr<cookie_store> m_store;
};

} // namespace corvane::http
