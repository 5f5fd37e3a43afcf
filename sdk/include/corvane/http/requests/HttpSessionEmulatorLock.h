#pragma once

#include <corvane/http/requests/HttpSessionEmulator.h>

#include <shared_mutex>

namespace corvane::http {

/// Guards another emulator with a readers-writer lock, so that any thread may call it.
class HttpSessionEmulatorLock final : public HttpSessionEmulator
{
public:
    explicit HttpSessionEmulatorLock(std::shared_ptr<HttpSessionEmulator> wrapped);

    void storeResponseCookies(const HttpSimpleResponse& response) override;
    void addRequestCookies(HttpSimpleRequest& request) override;
    void clearCookies() override;
    bool processRedirect(const std::string& url, const HttpHeaders& headers) override;
    /// The snapshot has a lock too.
    std::shared_ptr<HttpSessionEmulator> clone() override;
    /// Drops a cookie without a name or a domain, as `addCookie` does.
    void insertCookie(cookie item) override;
    void getCookies(const std::string& url, std::vector<cookie>& out) override;

private:
    std::shared_mutex m_mutex;
    const std::shared_ptr<HttpSessionEmulator> m_wrapped;
};

} // namespace corvane::http
