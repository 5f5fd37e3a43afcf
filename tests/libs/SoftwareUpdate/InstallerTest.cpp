#include <SoftwareUpdate/install/Installer.h>

#include <support/Files.h>
#include <support/Wait.h>
#include <support/qt/Printers.h>

#include <QSignalSpy>

namespace fs = std::filesystem;
using SoftwareUpdate::Installer;
using SoftwareUpdate::Parameters;

namespace {

class InstallerTest : public testing::Test
{
protected:
    InstallerTest()
    {
        // The unpacked new version, whose program records how it was started.
        support::writeFile(source / "pelmora", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() + "'\n");
        fs::permissions(source / "pelmora", static_cast<fs::perms>(0755));
        support::writeFile(source / "lib/libpelmora.so.2", "new library");
        support::writeFile(target / "pelmora", "old program");
        support::writeFile(target / "lib/libpelmora.so.1", "old library");
    }

    std::unique_ptr<Installer> makeInstaller(const QStringList& arguments)
    {
        auto installer = std::make_unique<Installer>(
            QSharedPointer<Parameters>::create(QStringList{"pelmora"} + arguments),
            "4e7a2c91-b3d8-4f06-a51e-7c29d0f83b64", nullptr, QString::fromStdString((source / "pelmora").string()),
            std::chrono::milliseconds(0));
        QObject::connect(installer.get(), &Installer::failed,
                         [this](Installer::Error error) { errors.push_back(error); });
        return installer;
    }

    QString install(const std::string& folder) const { return QString::fromStdString("--suinstall=" + folder); }

    const fs::path folder = support::makeTemporaryFolder();
    const fs::path source = folder / "upd" / "3f9a-07c2" / "pelmora";
    const fs::path target = folder / "Pel mora";
    const fs::path record = folder / "started-with.txt";
    std::vector<Installer::Error> errors;
};

TEST_F(InstallerTest, CopiesTheNewVersionOverTheOldOneAndStartsIt)
{
    auto installer = makeInstaller({install(target.string())});
    const QSignalSpy completed(installer.get(), &Installer::completed);
    const QSignalSpy quit(installer.get(), &Installer::quitRequested);
    installer->install();
    ASSERT_TRUE(support::waitUntil([&] { return !quit.isEmpty(); }));
    EXPECT_EQ(completed.size(), 1);

    EXPECT_EQ(support::listFiles(target),
              (std::vector<std::string>{"lib/libpelmora.so.1", "lib/libpelmora.so.2", "pelmora"}));
    EXPECT_EQ(support::readFile(target / "lib/libpelmora.so.2"), "new library");
    EXPECT_FALSE(fs::exists(record));
    installer.reset();

    ASSERT_TRUE(support::waitUntil([&] { return !support::readFile(record).empty(); }));
    EXPECT_EQ(support::readFile(record), "--suupdated=true\n");
    EXPECT_THAT(errors, testing::IsEmpty());
}

TEST_F(InstallerTest, InstallsWithoutRelaunchWhenToldSo)
{
    auto installer = makeInstaller({install(target.string()), "--sunolaunch=true"});
    const QSignalSpy completed(installer.get(), &Installer::completed);
    installer->install();
    ASSERT_TRUE(support::waitUntil([&] { return !completed.isEmpty(); }));
    installer.reset();
    EXPECT_EQ(support::readFile(target / "pelmora").substr(0, 9), "#!/bin/sh");
    EXPECT_FALSE(fs::exists(record));
}

TEST_F(InstallerTest, RefusesATargetThatIsNoSeparateFolder)
{
    const std::vector<std::string> targets = {"", "Pel mora", (folder / "missing").string(), source.string(),
                                              (source / "..").string() + "/pelmora"};
    for (const std::string& wrong : targets) {
        SCOPED_TRACE(wrong);
        errors.clear();
        auto installer = makeInstaller({install(wrong)});
        const QSignalSpy quit(installer.get(), &Installer::quitRequested);
        installer->install();
        ASSERT_TRUE(support::waitUntil([&] { return !quit.isEmpty(); }));
        EXPECT_EQ(errors, std::vector<Installer::Error>{Installer::CopyDirectoryError});
        installer.reset();
        EXPECT_EQ(support::readFile(target / "pelmora"), "old program");
        EXPECT_FALSE(fs::exists(record));
    }
}

TEST_F(InstallerTest, EndsAtOnceWithoutATarget)
{
    auto installer = makeInstaller({"--locale=de"});
    const QSignalSpy started(installer.get(), &Installer::started);
    const QSignalSpy quit(installer.get(), &Installer::quitRequested);
    installer->install();
    EXPECT_EQ(quit.size(), 1);
    EXPECT_TRUE(started.isEmpty());
}

} // namespace
