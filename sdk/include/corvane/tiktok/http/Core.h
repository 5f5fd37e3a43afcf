#pragma once

#include <corvane/tiktok/http/Error.h>
#include <corvane/tiktok/http/SearchResult.h>
#include <corvane/tiktok/http/Settings.h>
#include <corvane/utils/Logger.h>

#include <memory>
#include <mutex>

namespace corvane {
class AsioContext;
class Controller;
} // namespace corvane

namespace corvane::http {
class HttpRequestPerform;
struct HttpSimpleRequest;
struct HttpSimpleResponse;
} // namespace corvane::http

namespace corvane::tiktokhttpreceiver {

class BlendedSearch;

/// Reads what the service gives to plain HTTPS requests, without a browser: single posts and searches.
///
/// Any thread may call it. No callback runs inside the call that it was given to, and none runs once the
/// receiver is gone. Nothing is retried.
class Core : public std::enable_shared_from_this<Core>
{
public:
    using SettingsCallback = std::function<void(bool applied)>;
    using PublicationCallback = std::function<void(std::error_code, tiktokutils::PublicationDescription)>;

    /// Keeps neither collaborator alive. Throws `std::runtime_error` if one is already gone.
    static std::shared_ptr<Core> create(std::weak_ptr<AsioContext> asioContext,
                                        std::weak_ptr<http::HttpRequestPerform> httpPerformer);

    /// Asks the service which country it places us in, and takes that country's settings from the remote
    /// settings document. On any failure the current settings stay. Answers on the asio context.
    void applySettings(std::string document, SettingsCallback callback);

    /// Fetches a post's page, following redirects, and answers on the asio context.
    void getSinglePublcation(std::string url, PublicationCallback callback);

    /// Searches accounts, hashtags and tracks. Searches run one after another, in the order of the calls;
    /// one that is stopped answers `ProcessCancelled` as soon as its current request has ended.
    std::shared_ptr<Controller> search(std::string query, SearchCallback callback);

    std::string userAgent() const;

    /// Throws `std::runtime_error` if the performer is gone.
    std::shared_ptr<http::HttpRequestPerform> httpPerformer() const;
    const std::weak_ptr<AsioContext>& asioContext() const { return m_asioContext; }

protected:
    Core(std::weak_ptr<AsioContext> asioContext, std::weak_ptr<http::HttpRequestPerform> httpPerformer);

private:
    Settings settings() const;

    void send(const http::HttpSimpleRequest& request, std::function<void(const http::HttpSimpleResponse&)> onResponse);
    void deliver(std::function<void()> answer) const;

    bool applySettingsImpl(const std::string& document, const std::string& explorePage);
    void finishApplySettings(bool applied, const SettingsCallback& callback) const;
    std::error_code getSinglePublcationImpl(const std::string& url, const http::HttpSimpleResponse& response,
                                            tiktokutils::PublicationDescription& description) const;

    const std::weak_ptr<AsioContext> m_asioContext;
    const std::weak_ptr<http::HttpRequestPerform> m_httpPerformer;
    const Logger m_log{"Core"};

    mutable std::mutex m_mutex;
    Settings m_settings;
    std::shared_ptr<BlendedSearch> m_blendedSearch;
};

} // namespace corvane::tiktokhttpreceiver
