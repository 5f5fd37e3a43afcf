#include <AppUtils/proxy/ProxySettings.h>
#include <AppUtils/settings/SettingsWithTrayViewModel.h>
#include <AppUtils/startup/ApplicationDirectories.h>
#include <Base/core/SettingsWriter.h>
#include <Base/system/Sandbox.h>
#include <SubscriptionDownloader/advertising/AdvertisingNotificationsManagerBase.h>
#include <corvane/http/context/HttpConnectionSettings.h>

#include <support/HeldSyncs.h>
#include <support/Wait.h>

#include <QFileInfo>
#include <QSettings>

#include <functional>

namespace {

using Base::SettingsWriter;

/// The settings file of the organization in which each version of its programs notes its folder.
constexpr char installationsRegister[] = "ApplicationDirectories";

/// Opens the notices' stored flags to the test.
struct Adverts : SubscriptionDownloader::ViewModel::AdvertisingNotificationsManagerBase
{
    using AdvertisingNotificationsManagerBase::isShown;
};

/// Runs `read` on the window's thread while the writer's save of the settings file of `application` waits for a disk
/// that has stopped answering. Empty if it waited for the disk.
std::optional<QVariant> readWhileTheDiskHoldsTheSave(const std::function<QVariant()>& read, const QString& application)
{
    static int changes = 0;
    // The settings hold this beside their file while they save it.
    const QString lock = SettingsWriter::fileName(application) + ".lock";
    support::HeldSyncs disk;
    // A value that the file does not hold yet, so that the writer saves the file.
    SettingsWriter::setValue("Test/pending", ++changes, application);
    if (!support::waitUntil([&] { return disk.held() > 0 && QFileInfo::exists(lock); })) {
        ADD_FAILURE() << "the writer never saved the file";
        return std::nullopt;
    }
    QVariant value;
    const bool returned = disk.returnsWhileHeld([&] { value = read(); });
    disk.release();
    SettingsWriter::waitForWrites();
    return returned ? std::optional(value) : std::nullopt;
}

TEST(StartUpSettings, eachReaderAtStartReturnsAtOnceWhileTheDiskHoldsTheSettingsSave)
{
    // Stored as an earlier run left them, and read once the disk holds the save of the file.
    SettingsWriter::setValue("Sandbox/resources/" + QByteArray("clip").toBase64(), QByteArray("record"));
    SettingsWriter::setValue("Pelmora/1.2.3/Directory", "/opt/pelmora", installationsRegister);
    SettingsWriter::setValue("Settings/systemTrayIconVisible", true);
    SettingsWriter::setValue("Proxy/proxyHost", "127.0.0.1");
    SettingsWriter::setValue("Proxy/proxyPort", "3128");
    SettingsWriter::setValue("Proxy/proxyLogin", "user");
    SettingsWriter::setValue("Advertising/ShowLogin", false);
    SettingsWriter::waitForWrites();
    const QString fileName = QSettings().fileName();

    const struct
    {
        const char* name;
        QString application;
        std::function<QVariant()> read;
        QVariant expected;
    } readers[] = {
        {"the access records", {}, [] { return Base::Sandbox::resources().value("clip"); }, QByteArray("record")},
        {"the register of installations", installationsRegister,
         [] {
             const auto installed = AppUtils::ApplicationDirectories::installed("Pelmora");
             return installed.size() == 1 ? installed[0].version + ' ' + installed[0].directory : QString();
         },
         "1.2.3 /opt/pelmora"},
        {"the name of the settings file in the log", {}, [] { return SettingsWriter::fileName(); }, fileName},
        {"the restore of the settings",
         {},
         [] {
             AppUtils::Qml::SettingsWithTrayViewModel settings(nullptr);
             settings.restore();
             return settings.systemTrayIconVisible();
         },
         true},
        {"the proxy with a login",
         {},
         [] {
             AppUtils::Qml::ProxySettings proxy(std::make_shared<corvane::http::HttpConnectionSettings>());
             proxy.migrate();
             return proxy.proxy()->login();
         },
         "user"},
        {"the notices that the user dismissed", {}, [] { return Adverts::isShown("Advertising/ShowLogin"); }, false},
    };
    for (const auto& [name, application, read, expected] : readers) {
        const std::optional<QVariant> value = readWhileTheDiskHoldsTheSave(read, application);
        if (!value) {
            ADD_FAILURE() << name << " waits for the disk";
            continue;
        }
        EXPECT_EQ(*value, expected) << name;
    }
}

} // namespace
