/*
 * Checks Base's desktop and system services by what they leave outside their own objects: an
 * autostart entry, stored settings, files made by started programs. Some of the work is done in
 * the background, so the tests wait for the thread pool, the settings writer or a condition before
 * they look. They also change state of the whole process, such as the AutoStart singleton, the
 * current folder and the environment; the region test puts back the variables it changed.
 */
#include <Base/core/SettingsWriter.h>
#include <Base/qml/ImageProvider.h>
#include <Base/qml/ProxyImageProvider.h>
#include <Base/system/AutoStart.h>
#include <Base/system/Platform.h>
#include <Base/system/Region.h>
#include <Base/system/Sandbox.h>
#include <Base/system/ShellExecute.h>
#include <Base/system/SystemSleep.h>
#include <Base/system/WinTaskbarController.h>
#include <Base/text/Version.h>
#include <support/Files.h>
#include <support/Wait.h>
#include <support/qt/Printers.h>

#include <QSettings>
#include <QSignalSpy>
#include <QThreadPool>

using namespace testing;

namespace {

TEST(AutoStart, ShowsWhatTheDesktopHasAndAStaleReloadDoesNotOverwriteIt)
{
    Base::AutoStart& autoStart = *Base::AutoStart::instance();
    // The reload finishes in the pool, but its result is still queued when setEnabled(true) runs.
    // It was read before that change, so processEvents() delivers an outdated answer, which must
    // lose to the newer choice.
    autoStart.reload();
    QThreadPool::globalInstance()->waitForDone();
    autoStart.setEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(autoStart.ready() && autoStart.enabled());

    const std::filesystem::path folder = QDir::homePath().toStdString() + "/.config/autostart";
    // The path of the executable stands in quotes and the argument outside them: the closing quote
    // comes before --autostart.
    EXPECT_THAT(support::readFile(folder / "Pelmora.desktop"), HasSubstr("/test_Base\" --autostart\n"));

    std::filesystem::remove_all(folder);
    // reload() drops the ready state at once and gets the new one in the background, so enabled()
    // is compared only after ready() is true again.
    autoStart.reload();
    EXPECT_FALSE(autoStart.ready());
    ASSERT_TRUE(support::waitUntil([&] { return autoStart.ready(); }));
    EXPECT_FALSE(autoStart.enabled());

    // A plain file at the folder's path leaves no place for the entry, so enabling fails, and
    // enabled() has to tell the outcome and not the wish.
    support::writeFile(folder, "a file in the way");
    autoStart.setEnabled(true);
    EXPECT_FALSE(autoStart.enabled());
}

TEST(SystemSleep, PreventsOnlyWhileThePreferenceIsOn)
{
    using Base::SystemSleep;
    // With the preference off the request has no effect, and making it must not store a preference
    // either. This needs settings in which none was stored before.
    SystemSleep::setPreventing(true);
    EXPECT_FALSE(SystemSleep::isPreventing() || SystemSleep::hasStoredPreference());

    SystemSleep::setEnabled(true);
    SystemSleep::setPreventing(true);
    EXPECT_TRUE(SystemSleep::isPreventing());
    // The preference is written in the background; without the wait the file may not have it yet.
    Base::SettingsWriter::waitForWrites();
    EXPECT_EQ(QSettings().value("Settings/preventSleep"), true);

    // Turning the preference off ends a running prevention without a setPreventing(false).
    SystemSleep::setEnabled(false);
    EXPECT_FALSE(SystemSleep::isPreventing());
}

TEST(ShellExecute, PassesArgumentsThroughNoShellAndNeverElevates)
{
    using enum Base::ShellExecuteMode;
    const auto folder = support::makeTemporaryFolder();
    // The relative names given to touch land here, so a listing shows which calls ran. The change
    // holds for the whole process.
    std::filesystem::current_path(folder);

    // The refused combinations must not run the program either: neither "elevated" nor "waited" is
    // in the listing below.
    EXPECT_FALSE(Base::shellExecute("touch", {"elevated"}, Elevated, false));
    EXPECT_FALSE(Base::shellExecute("touch", {"waited"}, Unelevated, true));
    EXPECT_FALSE(Base::shellExecute("/missing", Normal, false));
    EXPECT_FALSE(Base::shellExecute("/missing", Normal, true));
    // A shell would split this at the space and the semicolon and expand $HOME; passed on
    // directly, it is the name of one file.
    EXPECT_TRUE(Base::shellExecute("touch", {"a $HOME; b"}, Normal, true));
    EXPECT_THAT(support::listFiles(folder), ElementsAre("a $HOME; b"));

    // Without waiting, true tells only that the program was started, so its file is polled for.
    EXPECT_TRUE(Base::shellExecute("touch", {"detached"}, Unelevated, false));
    EXPECT_TRUE(support::waitUntil([] { return QFile::exists("detached"); }));
}

TEST(Platform, VersionPassesAMinimum)
{
    EXPECT_THAT(Base::Platform::version().toStdString(), MatchesRegex("[0-9]+\\.[0-9]+\\.[0-9]+"));
    EXPECT_TRUE(Base::Version::isLess("3.0", Base::Platform::version()));
}

TEST(WinTaskbarController, ClampsItsProgress)
{
    WinTaskbarController taskbar;
    const QSignalSpy changes(&taskbar, &WinTaskbarController::progressValueChanged);
    // -5 is stored as -1 and 250 as 100. The third value is stored already, so it emits no signal
    // and the count below stays at 2.
    for (const auto& [given, stored] : {std::pair{-5, -1}, {250, 100}, {100, 100}}) {
        taskbar.setProgressValue(given);
        EXPECT_EQ(taskbar.progressValue(), stored);
    }
    EXPECT_EQ(changes.size(), 2);
}

TEST(Sandbox, GrantsEveryResourceAndReadsTheStoredRecordsOnce)
{
    // The key holds the Base64 of the resource's UTF-8 bytes, so resources() has to decode it to
    // give back the name, Cyrillic letters included.
    const auto store = [](const QString& resource, const QByteArray& record) {
        QSettings().setValue("Sandbox/resources/" + resource.toUtf8().toBase64(), record);
    };
    store("/home/Видео", "first");
    store("other", "second");

    EXPECT_TRUE(Base::Sandbox::startAccessingResource(""));
    // By now the first access has read the records: this resource is granted all the same, but is
    // missing from resources() below.
    store("later", "unread");
    EXPECT_TRUE(Base::Sandbox::startAccessingResource("later"));
    Base::Sandbox::stopAccessingResource("never started");

    const QMap<QString, QByteArray> expected{{"/home/Видео", "first"}, {"other", "second"}};
    EXPECT_EQ(Base::Sandbox::resources(), expected);
}

TEST(ImageProvider, ScalesAndEvictsTheLeastRecentlyUsed)
{
    Base::Qml::ImageProvider provider(Qt::IgnoreAspectRatio);
    Base::Qml::ProxyImageProvider proxy(&provider);
    provider.setMaxCount(3);
    provider.addPixmap("a", QPixmap(100, 50));
    provider.addPixmap("b", QPixmap(1, 1));

    QSize stored;
    // IgnoreAspectRatio stretches 100x50 to exactly 40x40, while the out parameter gets the
    // original size. A size with a zero side, such as {40, 0} below, leaves the picture unscaled.
    EXPECT_EQ(proxy.requestPixmap("a", &stored, {40, 40}).size(), QSize(40, 40));
    EXPECT_EQ(stored, QSize(100, 50));
    EXPECT_EQ(proxy.requestPixmap("a", nullptr, {40, 0}).size(), stored);

    const auto kept = [&] {
        QString ids;
        for (const QChar id : QString("abcd"))
            ids += proxy.requestPixmap(id, nullptr, {}).isNull() ? '-' : id;
        return ids;
    };
    // "a" was requested after "b" was added, so "b" is the least recently used when "d" exceeds
    // the limit of 3. kept() then uses a, c and d in this order, which leaves "d" to survive the
    // limit of 1.
    provider.addPixmap("c", QPixmap(1, 1));
    provider.addPixmap("d", QPixmap(1, 1));
    EXPECT_EQ(kept(), "a-cd");
    provider.setMaxCount(1);
    EXPECT_EQ(kept(), "---d");
}

// The region is the territory of the locale that the C library gives the addresses: LC_ALL over LC_ADDRESS, LANG
// under it; where none names one, the system locale's, or any when that is skipped.
TEST(Region, IsTheTerritoryOfTheAddressesLocale)
{
    const struct
    {
        std::vector<std::pair<const char*, const char*>> variables;
        QLocale::Country region;
    } cases[] = {
        {{{"LC_ADDRESS", "de_AT.UTF-8"}, {"LANG", "en_US.UTF-8"}}, QLocale::Austria},
        {{{"LC_ALL", "fr_CA.UTF-8"}, {"LC_ADDRESS", "de_AT.UTF-8"}}, QLocale::Canada},
        {{{"LANG", "pt_BR.UTF-8@latin"}}, QLocale::Brazil},
        {{{"LC_ADDRESS", "sr_RS@latin"}}, QLocale::Serbia},
        // Only the territory counts, whatever the language.
        {{{"LC_ADDRESS", "en_DE"}}, QLocale::Germany},
        {{{"LC_ADDRESS", "C.UTF-8"}}, QLocale::AnyTerritory},
        {{{"LANG", "POSIX"}}, QLocale::AnyTerritory},
        {{{"LC_ADDRESS", "xx_QQ"}}, QLocale::AnyTerritory},
        {{}, QLocale::AnyTerritory},
    };
    // The values are copied because setenv and unsetenv may invalidate what getenv returned;
    // nullopt keeps an unset variable apart from an empty one.
    std::vector<std::pair<const char*, std::optional<std::string>>> before;
    for (const char* name : {"LC_ALL", "LC_ADDRESS", "LANG"})
        before.emplace_back(name, std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
    for (const auto& [variables, region] : cases) {
        for (const char* name : {"LC_ALL", "LC_ADDRESS", "LANG"})
            unsetenv(name);
        std::string told;
        for (const auto& [name, value] : variables) {
            setenv(name, value, 1);
            told += std::string(name) + "=" + value + " ";
        }
        SCOPED_TRACE(told);
        EXPECT_EQ(Base::regionNationCode(/*skipSystemTerritory=*/true), region);
        if (region != QLocale::AnyTerritory)
            EXPECT_EQ(Base::regionNationCode(false), region);
        else
            EXPECT_EQ(Base::regionNationCode(false), QLocale::system().territory());
    }
    // The loop uses only EXPECT, so this is reached after a failed case too. An ASSERT there would
    // return early and leave the changed variables to later tests.
    for (const auto& [name, value] : before)
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
}

} // namespace
