#include "MainFixture.h"

#include <AppUtils/settings/SettingsFile.h>
#include <support/Files.h>
#include <support/OwnerPermissions.h>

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
        // No such entry, or no number: the default, not the first entry, which would turn the update off.
        {7, 86400000, Settings::All},
        {-1, 86400000, Settings::All},
        {"pinned", 86400000, Settings::All},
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
        EXPECT_EQ(QSettings().value("Settings/autoUpdateTypeIndex").toInt(), int(expected));
        EXPECT_EQ(QSettings().value("Settings/autoUpdatePeriod").toInt(), 86400000);
        m_main.reset();
    }
}

TEST_F(SettingsTest, storedChoicesThatNameNoEntryGiveTheirDefaults)
{
    QSettings stored;
    stored.setValue("Settings/interactionIntensity", 9);
    stored.setValue("Settings/StackListSortMode", 99);
    stored.setValue("Settings/StackListSortOrder", 5);
    stored.setValue("Settings/SingleMediaStackSortMode", 7);
    stored.setValue("Settings/SingleMediaStackSortOrder", -3);
    stored.setValue("Settings/MediaStackWithoutWatermarksSortOrder", 8);
    stored.sync();
    start();

    EXPECT_EQ(settings().interactionIntensity(), Settings::Low);
    const auto* stacks = m_main->stackListViewModel()->listFilter();
    EXPECT_EQ(stacks->sortMode(), SubscriptionDownloader::StackSortModeNamespace::ByDateAdded);
    EXPECT_EQ(stacks->sortOrder(), Qt::DescendingOrder);
    const auto& single = m_main->stackListViewModel()->singleMediaStackViewModel()->mediaFilter();
    EXPECT_EQ(single.sortMode(), Dravelin::MediaSortModeNamespace::ByPostingDate);
    EXPECT_EQ(single.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(m_main->stackListViewModel()->stackWithoutWatermarkViewModel()->mediaList()->sortOrder(),
              Qt::DescendingOrder);
}

TEST(SettingsFileTest, aFileThatCannotBeReadIsToldApartFromOneThatIsNotThereYet)
{
    const std::filesystem::path folder = support::makeTemporaryFolder();
    support::writeFile(folder / "readable.conf", "[Settings]\noutputFolder=/media/videos\n");
    std::filesystem::create_directory(folder / "folder.conf");
    support::writeFile(folder / "locked.conf", "[Settings]\noutputFolder=/media/videos\n");
    std::filesystem::permissions(folder / "locked.conf", std::filesystem::perms::none);
    const support::OwnerPermissions asAUser;

    const struct
    {
        const char* name;
        QString problem;
    } cases[] = {
        {"missing.conf", ""},
        {"readable.conf", ""},
        {"folder.conf", "it is a folder, not a file"},
        {"locked.conf", "Permission denied"},
    };
    for (const auto& [name, problem] : cases)
        EXPECT_EQ(AppUtils::settingsFileProblem(QString::fromStdString((folder / name).string())), problem) << name;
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
