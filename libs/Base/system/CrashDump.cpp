/*
 * Starts the crash handler with settings from the store, and refreshes some of them from a remote
 * JSON document. `start` reads the server address, the annotation name and the user's choice on
 * attachments once, as it builds the handler's options. `updateSettings` has the response passed
 * to `readSettings`, which writes the address and the name under the keys that `start` reads.
 */
#include <Base/system/CrashDump.h>

#include <Base/core/Dispatch.h>
#include <Base/core/SettingsWriter.h>
#include <Base/log/Log.h>
#include <Platform/crash/CrashHandler.h>
#include <corvane/http/requests/HttpRequestsPool.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace Base {
namespace {

constexpr char logPlace[] = "CrashDump";

constexpr char serverUrlKey[] = "Crash/ServerUrl";
constexpr char appVersionKey[] = "Crash/AppVersionKey";
constexpr char sendAttachmentsKey[] = "Crash/SendCrashAttachments";

// Zero until `start` sets it, and not raised by later crashes: 2 pending and 3 completed reports
// give 5 for the whole run.
int crashCount = 0;

::Platform::CrashAnnotations annotations()
{
    // The setting holds the name of an annotation, not a version: with nothing stored, version 1.4
    // is sent as "sentry[release]" = "1.4".
    const QString versionName = SettingsWriter::value(appVersionKey, "sentry[release]").toString();
    ::Platform::CrashAnnotations all{{"format", "minidump"}};
    all[versionName.toStdString()] = QCoreApplication::applicationVersion().toStdString();
    return all;
}

std::vector<std::filesystem::path> permittedAttachments(const std::vector<QString>& attachments)
{
    std::vector<std::filesystem::path> paths;
    // An undecided user counts as a refusal here: `Uninitialized` gives an empty list, as
    // `DoNotSend` does.
    if (CrashDump::sendCrashAttachments() == CrashDump::Send)
        std::ranges::transform(attachments, std::back_inserter(paths), &QString::toStdString);
    return paths;
}

bool isWellTyped(const QJsonValue& settings)
{
    const auto isTextOrAbsent = [](const QJsonValue& value) { return value.isString() || value.isUndefined(); };
    // Indexing a value that is no object gives an undefined one, so members can be looked up
    // before their parent is checked. A JSON null is not undefined: {"url": null} is refused,
    // while {} passes.
    const QJsonValue keys = settings["keys"];
    return settings.isObject() && isTextOrAbsent(settings["url"]) && (keys.isObject() || keys.isUndefined()) &&
           isTextOrAbsent(keys["release"]);
}

} // namespace

void CrashDump::start(const QString& databasePath, const QString& defaultServerUrl,
                      const std::vector<QString>& attachments)
{
    const ::Platform::CrashDatabase database(databasePath.toStdString());
    crashCount = static_cast<int>(database.pendingReports().size() + database.completedReports().size());

    const QString handlerFolder = qEnvironmentVariable("CRASHPAD_PATH", QCoreApplication::applicationDirPath());
    Log::info(logPlace, "Starting handler at " + handlerFolder);

    const QString serverUrl = SettingsWriter::value(serverUrlKey, defaultServerUrl).toString();
    // For the rate limit only the presence of the variable counts: DISABLE_CRASH_LIMITS=0 lifts it
    // too.
    const ::Platform::CrashHandlerOptions options{
        .uploader = (handlerFolder + "/crashpad_handler").toStdString(),
        .serverUrl = serverUrl.toStdString(),
        .annotations = annotations(),
        .attachments = permittedAttachments(attachments),
        .rateLimited = !qEnvironmentVariableIsSet("DISABLE_CRASH_LIMITS"),
    };
    if (!::Platform::installCrashHandler(database, options)) {
        Log::error(logPlace,
                   QString("Failed to initialize crashpad with parameters handlerPath=%1 dbPath=%2 serverUrl= %3")
                       .arg(handlerFolder, databasePath, serverUrl));
    }
}

void CrashDump::updateSettings(const std::shared_ptr<corvane::http::HttpRequestsPool>& pool, const QString& settingsUrl)
{
    if (settingsUrl.isEmpty())
        return;
    pool->perform({.url = settingsUrl.toStdString()}, true,
                  Dispatch::executableInContextThread(instance(), &CrashDump::readSettings));
}

void CrashDump::readSettings(const corvane::http::HttpSimpleResponse& response)
{
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(QByteArray::fromStdString(response.body), &error);
    if (error.error != QJsonParseError::NoError)
        return Log::error(logPlace, "Failed to read settings " + error.errorString());

    const QJsonValue remote = document["crashpad"];
    if (remote.isUndefined())
        return;
    // Checked as a whole before the first write, so that a bad `release` can't leave a new address
    // stored beside the old name.
    if (!isWellTyped(remote))
        return Log::error(logPlace, "Failed to read settings with a member of the wrong type");

    SettingsWriter::setValue(serverUrlKey, remote["url"].toString());
    if (remote["keys"].isObject())
        SettingsWriter::setValue(appVersionKey, remote["keys"]["release"].toString());
}

CrashDump::SendAttachments CrashDump::sendCrashAttachments()
{
    // An invalid variant means that nothing is stored, which `toBool` alone would turn into a
    // refusal.
    const QVariant choice = SettingsWriter::value(sendAttachmentsKey);
    if (!choice.isValid())
        return Uninitialized;
    return choice.toBool() ? Send : DoNotSend;
}

void CrashDump::setSendCrashAttachments(SendAttachments value)
{
    if (value == sendCrashAttachments())
        return;
    // `Uninitialized` is not written, but the signal below still goes out, so a bound control
    // reads the stored choice again.
    if (value == Send || value == DoNotSend)
        SettingsWriter::setValue(sendAttachmentsKey, value == Send);
    if (CrashDump* object = instance())
        emit object->sendCrashAttachmentsChanged();
}

int CrashDump::numberOfCrashes()
{
    return crashCount;
}

} // namespace Base
