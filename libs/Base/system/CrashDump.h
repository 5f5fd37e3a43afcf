#pragma once

#include <Base/core/SafeSingleton.h>

#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

namespace corvane::http {
class HttpRequestsPool;
struct HttpSimpleResponse;
} // namespace corvane::http

namespace Base {

/// Crash reporting: starts the handler, counts earlier crashes, and keeps the user's choice whether the logs
/// go with a report. Settings take effect at the next `start`. GUI thread only.
///
/// A program that calls `start` needs the target `crashpad_handler` built beside it.
class CrashDump : public SafeSingleton<CrashDump>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(SendAttachments sendCrashAttachments READ sendCrashAttachments WRITE setSendCrashAttachments NOTIFY
                   sendCrashAttachmentsChanged)
    Q_PROPERTY(int numberOfCrashes READ numberOfCrashes CONSTANT)

public:
    enum SendAttachments
    {
        Uninitialized, ///< The user has not decided. It cannot be stored.
        Send,
        DoNotSend
    };
    Q_ENUM(SendAttachments)

    /// From now on a crash leaves a report in the folder `databasePath`, which is posted to the stored server
    /// or else to `defaultServerUrl`; with an empty address, to nobody. A failure is logged.
    static void start(const QString& databasePath, const QString& defaultServerUrl,
                      const std::vector<QString>& attachments);

    /// Fetches the remote settings document in the background and hands it to `readSettings`. Without an address
    /// the built-in settings stay.
    static void updateSettings(const std::shared_ptr<corvane::http::HttpRequestsPool>& pool,
                               const QString& settingsUrl);
    /// Stores what {"crashpad": {"url": "…", "keys": {"release": "…"}}} says. Any other form changes nothing.
    static void readSettings(const corvane::http::HttpSimpleResponse& response);

    static SendAttachments sendCrashAttachments();
    static void setSendCrashAttachments(SendAttachments value);

    /// The reports, sent or not, that `start` found.
    static int numberOfCrashes();

signals:
    void sendCrashAttachmentsChanged();

protected:
    CrashDump() = default;
};

} // namespace Base
