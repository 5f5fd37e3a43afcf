#include "MainFixture.h"

namespace {

using namespace test;
using Dravelin::ViewModel::Settings;

class SettingsTest : public MainFixture
{
protected:
    Settings& settings() { return *m_main->settingsViewModel(); }
};

TEST_F(SettingsTest, aFirstStartSelectsTheDefaultsAndStoresTheAutoUpdateChoices)
{
    start();

    EXPECT_EQ(settings().outputFolder(), QDir::homePath() + "/Videos/Pelmora");
    EXPECT_FALSE(QSettings().contains("Settings/outputFolder"));
    EXPECT_EQ(settings().autoUpdateType(), Settings::All);
    EXPECT_EQ(QSettings().value("Settings/autoUpdateTypeIndex").toInt(), 2);
    EXPECT_EQ(settings().autoUpdatePeriod(), 86400000);
    EXPECT_EQ(QSettings().value("Settings/autoUpdatePeriod").toInt(), 86400000);
    EXPECT_TRUE(settings().downloadCompletedNotificationsEnabled());
    EXPECT_TRUE(settings().downloadErrorNotificationsEnabled());
}

TEST_F(SettingsTest, storedAutoUpdateChoicesAreRestored)
{
    const struct
    {
        QVariant typeIndex;
        QVariant period;
        Settings::AutoUpdateType expected;
    } cases[] = {
        {1, 86400000, Settings::Pinned},
        {{}, -1, Settings::None}, // "never" of older releases
        {2, -1, Settings::None},
        {7, 3600000, Settings::None}, // no such entry: the first
    };
    for (const auto& [typeIndex, period, expected] : cases) {
        SCOPED_TRACE(testing::Message() << typeIndex.toString().toStdString() << " " << period.toInt());
        QSettings().setValue("Settings/autoUpdatePeriod", period);
        if (typeIndex.isValid())
            QSettings().setValue("Settings/autoUpdateTypeIndex", typeIndex);
        else
            QSettings().remove("Settings/autoUpdateTypeIndex");
        start();
        EXPECT_EQ(settings().autoUpdateType(), expected);
        EXPECT_EQ(QSettings().value("Settings/autoUpdatePeriod").toInt(), 86400000);
        m_main.reset();
    }
}

TEST_F(SettingsTest, aBackupKeepsTheChoiceAndTheOldFolderUnderItsBackupName)
{
    start();
    settings().autoUpdateList()->setIndex(1);
    const QString folder = settings().outputFolder();

    m_main->backupAndReset();
    ASSERT_TRUE(support::waitUntil([&] { return m_main->state() == Main::DoneState; }));
    EXPECT_EQ(settings().autoUpdateType(), Settings::Pinned);
    EXPECT_TRUE(QFileInfo::exists(Settings::backupFolderName(folder, 0) + "/data.sqlite"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/data.sqlite"));

    m_main.reset();
    start();
    EXPECT_EQ(settings().autoUpdateType(), Settings::Pinned);
}

TEST_F(SettingsTest, anOutputFolderIsTheApplicationsFolderInsideTheChosenOne)
{
    start();
    const QString current = settings().outputFolder();
    const QString parent = QFileInfo(current).path();

    EXPECT_EQ(settings().prepareOutputPath(parent), current);
    EXPECT_EQ(settings().prepareOutputPath(current), current);
    EXPECT_FALSE(settings().resetOutputFolder(parent));
    EXPECT_FALSE(settings().resetOutputFolder(QString()));

    ASSERT_TRUE(settings().resetOutputFolder(QDir::homePath() + "/Media"));
    EXPECT_EQ(settings().outputFolder(), QDir::homePath() + "/Media/Pelmora");
    EXPECT_EQ(QSettings().value("Settings/outputFolder").toString(), settings().outputFolder());
    ASSERT_TRUE(support::waitUntil([&] { return m_main->state() == Main::DoneState; }));
    EXPECT_TRUE(QFileInfo::exists(settings().outputFolder() + "/data.sqlite"));
}

TEST_F(SettingsTest, aHigherIntensityIsStoredDatedAndGivesANewCore)
{
    start();
    const auto before = settings().applicationContext().lock();
    EXPECT_EQ(settings().interactionIntensity(), Settings::Low);
    EXPECT_FALSE(settings().riskyIntensityDate().isValid());

    settings().subscriptionUpdateRateList()->setIndex(2);
    EXPECT_EQ(settings().interactionIntensityName(), "High");
    EXPECT_EQ(QSettings().value("Settings/interactionIntensity").toInt(), 2);
    EXPECT_TRUE(settings().riskyIntensityDate().isValid());
    EXPECT_NE(settings().applicationContext().lock(), before);
    ASSERT_TRUE(support::waitUntil([&] { return m_main->state() == Main::DoneState; }));

    m_main.reset();
    start();
    EXPECT_EQ(settings().interactionIntensity(), Settings::High);
}

TEST_F(SettingsTest, theBackupNameHasVersionDateAndNumber)
{
    EXPECT_EQ(Settings::backupFolderName("/v/App", 3), "/v/App_" + QCoreApplication::applicationVersion() + '_' +
                                                           QDate::currentDate().toString(Qt::ISODate) + "_3");
}

} // namespace
