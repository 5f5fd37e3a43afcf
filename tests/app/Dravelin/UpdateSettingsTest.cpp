#include <AppUtils/settings/SettingsViewModel.h>

#include <Base/core/SettingsWriter.h>
#include <corvane/http/context/HttpApplicationContext.h>

#include <boost/asio/io_context.hpp>

#include <QSettings>
#include <QSignalSpy>

namespace {

using AppUtils::Qml::SettingsViewModel;
using SoftwareUpdate::Manager;

class UpdateSettingsTest : public testing::Test
{
protected:
    /// A manager as the start-up makes it. Nothing asks it to check here.
    QSharedPointer<Manager> makeManager() const
    {
        return QSharedPointer<Manager>::create("pelmora", "Pelmora", "1.0.0.0", "https://dl.pelmora.invalid/a.xml",
                                               m_context);
    }

private:
    boost::asio::io_context m_io;
    const corvane::http::HttpApplicationContext m_context{m_io.get_executor()};
};

TEST_F(UpdateSettingsTest, theBetaSwitchReachesTheManagerAndComesBackAtTheNextStart)
{
    const QSharedPointer<Manager> manager = makeManager();
    {
        SettingsViewModel settings(manager);
        settings.restore();
        EXPECT_FALSE(settings.property("betaAccessEnabled").toBool());
        EXPECT_EQ(settings.property("softwareUpdateManager").value<QObject*>(), manager.data());

        const QSignalSpy changed(&settings, &SettingsViewModel::betaAccessEnabledChanged);
        EXPECT_TRUE(settings.setProperty("betaAccessEnabled", true));
        settings.setBetaAccessEnabled(true);
        EXPECT_EQ(changed.size(), 1);
        EXPECT_TRUE(manager->betaAccessEnabled());
        Base::SettingsWriter::waitForWrites();
        EXPECT_TRUE(QSettings().value("Settings/betaAccessEnabled").toBool());
    }

    const QSharedPointer<Manager> next = makeManager();
    SettingsViewModel restored(next);
    const QSignalSpy changed(&restored, &SettingsViewModel::betaAccessEnabledChanged);
    restored.restore();
    EXPECT_TRUE(next->betaAccessEnabled());
    EXPECT_TRUE(changed.isEmpty()) << "restoring is no change of the user's";
}

TEST_F(UpdateSettingsTest, withoutAnUpdateManagerTheSwitchStaysOffAndNothingIsStored)
{
    SettingsViewModel settings(nullptr);
    settings.restore();
    settings.setBetaAccessEnabled(true);
    EXPECT_FALSE(settings.betaAccessEnabled());
    EXPECT_EQ(settings.softwareUpdateManager(), nullptr);
    EXPECT_FALSE(QSettings().contains("Settings/betaAccessEnabled"));
}

} // namespace
