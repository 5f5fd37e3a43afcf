#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace corvane {
class AsyncContext;
}

namespace corvane::dravelin {

/// Fetches the text of the remote settings, which it neither reads nor stores. Any thread may call it.
class ApplicationSettingsLoader : public std::enable_shared_from_this<ApplicationSettingsLoader>
{
public:
    using Callback = std::function<void(std::string)>;

    /// `location` is an https URL or a file. An attempt that has no answer within `attemptTimeout`, from the server or
    /// from a file on a share that has stopped answering, has failed. Throws `std::runtime_error` if the async context
    /// is gone.
    ApplicationSettingsLoader(const std::string& location, std::weak_ptr<AsyncContext> asyncContext,
                              std::chrono::milliseconds retryDelay, std::chrono::milliseconds attemptTimeout);

    /// Answers on the working strand: with an empty text when there is nothing to ask, or after three failed attempts.
    void load(Callback callback);

    /// No attempt is started, and no answer is given, from now on.
    void cancel();

    /// An https URL or a local file, or neither.
    struct Source
    {
        std::string url;
        std::filesystem::path file;

        bool isEmpty() const { return url.empty() && file.empty(); }
    };

private:
    void tryLoad(const Callback& callback, int attemptsLeft);
    void tryReading(const Callback& callback, int attemptsLeft);
    void retryLater(const Callback& callback, int attemptsLeft);

    const Source m_source;
    const std::weak_ptr<AsyncContext> m_asyncContext;
    const std::chrono::milliseconds m_retryDelay;
    const std::chrono::milliseconds m_attemptTimeout;
    std::atomic<bool> m_cancelled = false;
};

} // namespace corvane::dravelin
