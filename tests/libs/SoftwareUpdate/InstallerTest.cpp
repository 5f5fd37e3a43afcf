
/*
 * Runs the installer on real folders below a temporary directory and checks what the program
 * folder holds afterwards, which errors were reported and whether the new program was started. The
 * fixture lays out a new version in `source` and an old one in `target`; a test changes these as
 * it needs, builds an installer, attaches its signal spies, calls `install()` and waits for a
 * signal. Errors gather in the shared `errors`, so a test that makes several installers clears it
 * between them. The new program writes `record` when it starts, and tests of a start destroy the
 * installer before they look for that file.
 */
#include "SmallDisk.h"

#include <SoftwareUpdate/install/Installer.h>

#include <support/Files.h>
#include <support/LibraryHolders.h>
#include <support/Process.h>
#include <support/Wait.h>
#include <support/qt/Printers.h>

#include <QSignalSpy>

#include <sys/stat.h>

#include <map>
#include <random>

namespace fs = std::filesystem;
using SoftwareUpdate::Installer;
using SoftwareUpdate::Parameters;

namespace {

class InstallerTest : public testing::Test
{
protected:
    // The two versions share the name `pelmora` but not the library name, `.so.1` against `.so.2`.
    // A test can thus tell a file that was replaced from one that was left over or added.
    InstallerTest()
    {
        // The unpacked new version, whose program records how it was started.
        support::writeFile(source / "pelmora", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() + "'\n");
        // The relaunch test runs the installed copy of this script, which needs the execute bits.
        fs::permissions(source / "pelmora", static_cast<fs::perms>(0755));
        support::writeFile(source / "lib/libpelmora.so.2", "new library");
        support::writeFile(target / "pelmora", "old program");
        support::writeFile(target / "lib/libpelmora.so.1", "old library");
    }

    // The failure handler captures the fixture, so the returned installer must not outlive it.
    // Tests keep it in a local variable, which is gone before the fixture is.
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

    // The path is one element of the argument list, so the blank in `Pel mora` needs no quoting.
    QString install(const std::string& folder) const { return QString::fromStdString("--suinstall=" + folder); }

    /// Runs an install into `target` without relaunch; the errors it ends with.
    std::vector<Installer::Error> installQuietly()
    {
        errors.clear();
        auto installer = makeInstaller({install(target.string()), "--sunolaunch=true"});
        // The spy has to exist before `install()` is called, because `quitRequested` can be
        // emitted during that call, as it is when no target is given.
        const QSignalSpy quit(installer.get(), &Installer::quitRequested);
        installer->install();
        // An `ASSERT_` macro returns without a value and would not compile in a function that
        // returns one, so a timeout is recorded here and the errors so far are still returned.
        EXPECT_TRUE(support::waitUntil([&] { return !quit.isEmpty(); }));
        return errors;
    }

    // The paths below are built from this one, so it must stay declared before them; the
    // constructor body then finds all of them set.
    const fs::path folder = support::makeTemporaryFolder();
    const fs::path source = folder / "upd" / "3f9a-07c2" / "pelmora";
    const fs::path target = folder / "Pel mora";
    // Lies beside `target` and not in it, so a started program does not change the listing of the
    // program folder.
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

    // The old library is not left to mix with the new version.
    EXPECT_EQ(support::listFiles(target), (std::vector<std::string>{"lib/libpelmora.so.2", "pelmora"}));
    EXPECT_EQ(support::readFile(target / "lib/libpelmora.so.2"), "new library");
    EXPECT_FALSE(fs::exists(record));
    // Destroying the installer is what lets the new program start. The line above shows that it
    // had not run while the installer was still there.
    installer.reset();

    // The shell creates the file by its redirection before `printf` fills it, so the wait is for
    // content and not for the mere existence of the file.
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
    // A relaunch would follow the end of the installer, so the installer has to be gone before the
    // absence of `record` means something.
    installer.reset();
    EXPECT_EQ(support::readFile(target / "pelmora").substr(0, 9), "#!/bin/sh");
    EXPECT_FALSE(fs::exists(record));
}

TEST_F(InstallerTest, RefusesATargetThatIsNoSeparateFolder)
{
    support::writeFile(folder / "empty/readme.txt", "not a program folder");
    // In order: an empty path, a relative one, a missing folder, the source itself, the source
    // spelt differently, a folder without the program, and the folder that holds both versions.
    // The fifth ends in `pelmora/../pelmora`, so it differs from `source` as text but names the
    // same folder.
    const std::vector<std::string> targets = {"",
                                              "Pel mora",
                                              (folder / "missing").string(),
                                              source.string(),
                                              (source / "..").string() + "/pelmora",
                                              (folder / "empty").string(),
                                              folder.string()};
    for (const std::string& wrong : targets) {
        SCOPED_TRACE(wrong);
        errors.clear();
        auto installer = makeInstaller({install(wrong)});
        const QSignalSpy quit(installer.get(), &Installer::quitRequested);
        installer->install();
        ASSERT_TRUE(support::waitUntil([&] { return !quit.isEmpty(); }));
        // Comparing the whole vector also shows that the error is reported once and that no second
        // one follows it.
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
    // There is no wait before this check, so the signal must have been emitted before `install()`
    // returned.
    EXPECT_EQ(quit.size(), 1);
    EXPECT_TRUE(started.isEmpty());
}

/// What a folder holds, without following a link: "dir", "file <mode> <bytes>" or "link <target>".
std::map<std::string, std::string> describe(const fs::path& root)
{
    // Keys are paths relative to `root`, so two trees in different places compare equal when their
    // contents match. A file's permission bits appear as a decimal number: mode 0644 holding "new"
    // gives "420 new". The mode of a folder is not recorded.
    std::map<std::string, std::string> entries;
    // By default this iterator does not descend into links to folders, so a link that leads out of
    // the tree is one entry and cannot pull foreign files into the map.
    for (auto entry = fs::recursive_directory_iterator(root); entry != fs::end(entry); ++entry) {
        const fs::file_status status = entry->symlink_status();
        const std::string name = entry->path().lexically_relative(root);
        // Links are tested first and by their own status; a status that follows them would report
        // a link to a folder as a folder.
        if (fs::is_symlink(status))
            entries[name] = "link " + fs::read_symlink(entry->path()).string();
        else if (fs::is_directory(status))
            entries[name] = "dir";
        else
            entries[name] =
                std::to_string(static_cast<unsigned>(status.permissions())) + " " + support::readFile(entry->path());
    }
    return entries;
}

TEST_F(InstallerTest, InstallsThroughAProgramFolderThatIsALinkAndFailsOnOneThatCannotBeWritten)
{
    // The user's own link to the program folder is followed, and stays.
    const fs::path link = folder / "current";
    fs::create_directory_symlink(target, link);
    errors.clear();
    auto installer = makeInstaller({install(link.string()), "--sunolaunch=true"});
    const QSignalSpy completed(installer.get(), &Installer::completed);
    installer->install();
    ASSERT_TRUE(support::waitUntil([&] { return !completed.isEmpty(); }));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(support::readFile(target / "lib/libpelmora.so.2"), "new library");

    // The first install left the new program here. Putting the old text back makes the folder
    // differ from the new version, so a replacement by the failing install would change the
    // checksums.
    support::writeFile(target / "pelmora", "old program");
    const auto before = support::checksums(target);
    {
        // The block confines the read-only mount to this one install.
        const support::Hold readOnly = support::readOnlyMount(target);
        EXPECT_EQ(installQuietly(), std::vector<Installer::Error>{Installer::CopyDirectoryError});
    }
    EXPECT_EQ(support::checksums(target), before);
}

TEST_F(InstallerTest, LeavesTheOldVersionWholeWhereTheNewOneCannotBeCopiedWhole)
{
    // The disk holds either file of the new version, but not both: whichever is copied first, the second fails.
    const fs::path disk = folder / "disk";
    // Each new file takes 40 KiB. One fits on the 64 KiB disk beside the small old files, but both
    // together need 80 KiB. The disk is declared before the installer and so is destroyed after
    // it.
    const SmallDisk small(disk, "64k");
    const fs::path installed = disk / "Pel mora";
    support::writeFile(installed / "pelmora", "old program");
    support::writeFile(installed / "lib/libpelmora.so.1", "old library");
    support::writeFile(source / "pelmora", std::string(40 * 1024, 'p'));
    support::writeFile(source / "lib/libpelmora.so.2", std::string(40 * 1024, 'l'));
    const auto before = support::checksums(installed);

    auto installer = makeInstaller({install(installed.string()), "--sunolaunch=true"});
    const QSignalSpy quit(installer.get(), &Installer::quitRequested);
    installer->install();
    ASSERT_TRUE(support::waitUntil([&] { return !quit.isEmpty(); }));
    EXPECT_EQ(errors, std::vector<Installer::Error>{Installer::CopyDirectoryError});
    EXPECT_EQ(support::checksums(installed), before) << "no half of the new version in the program folder";
    // The listing covers the whole disk and not just the program folder, so an abandoned partial
    // copy next to that folder would show up too.
    EXPECT_EQ(support::listFiles(disk), (std::vector<std::string>{"Pel mora/lib/libpelmora.so.1", "Pel mora/pelmora"}))
        << "nothing of the copy left beside it";
}

TEST_F(InstallerTest, EndsSoonWhileTheDiskHoldsTheCopyAndTheNextInstallIsWhole)
{
    // Both versions are a program that installs itself, and that records which version it is once installed.
    const std::string program = support::readFile(STAND_IN_PROGRAM);
    for (const auto& [version, number] : {std::pair{target, "1"}, std::pair{source, "2"}}) {
        // Drops the scripts and libraries of the fixture, so that each version consists of the
        // program and `version.txt` alone.
        fs::remove_all(version);
        support::writeFile(version / "pelmora", program);
        fs::permissions(version / "pelmora", static_cast<fs::perms>(0755));
        support::writeFile(version / "version.txt", number);
    }
    const auto before = support::checksums(target);
    const std::string installer = (source / "pelmora").string();
    {
        // `env` sets the variable for this process only; the second install below runs without it.
        support::Process held(
            {"env", "STAND_IN_END_WHILE_THE_DISK_HOLDS=1", installer, "--suinstall=" + target.string()});
        // Waits for the program's own word that it has reached the held point. Ending it earlier
        // could stop it before any copying had begun, and the test would prove nothing.
        ASSERT_TRUE(support::waitUntil([&] { return held.output().find("held") != std::string::npos; }))
            << held.output() << held.errors();
        support::expectASoonEnd(held, "install");
    }
    EXPECT_EQ(support::checksums(target), before) << "the old version whole, and not started";

    support::Process next({installer, "--suinstall=" + target.string()});
    EXPECT_EQ(next.wait(), 0) << next.errors();
    // The installed program writes this file after it was started, which may be later than the end
    // of the installer process, hence a second wait.
    ASSERT_TRUE(support::waitUntil([&] { return !support::readFile(target / "ran.txt").empty(); }));
    // The "2" is the content of the new `version.txt`, followed by the arguments of the relaunch.
    EXPECT_EQ(support::readFile(target / "ran.txt"), "2 --suupdated=true");
    std::vector<std::string> beside;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        beside.push_back(entry.path().filename());
    EXPECT_THAT(beside, testing::UnorderedElementsAre("Pel mora", "upd")) << "what the given-up copy left is gone";
}

TEST_F(InstallerTest, NeverWritesThroughALinkThatAnEarlierVersionLeft)
{
    // An earlier version left links that reach out of the program folder; the new one has folders there.
    fs::create_directory_symlink("..", target / "up");
    // Seen from `target`, `up` leads to `folder` and `share` to `folder/share`. Writing
    // `up/escaped.txt` through the old link would therefore create `folder/escaped.txt`, which is
    // looked for below.
    fs::create_directory_symlink("../share", target / "share");
    support::writeFile(source / "up/escaped.txt", "new");
    support::writeFile(source / "share/icon.png", "icon");

    EXPECT_THAT(installQuietly(), testing::IsEmpty());
    EXPECT_FALSE(fs::exists(folder / "escaped.txt"));
    EXPECT_FALSE(fs::exists(folder / "share"));
    EXPECT_FALSE(fs::is_symlink(target / "up"));
    EXPECT_EQ(support::readFile(target / "up/escaped.txt"), "new");
    EXPECT_EQ(support::readFile(target / "share/icon.png"), "icon");
}

TEST_F(InstallerTest, RefusesANewVersionWithALinkOutOfTheProgramFolder)
{
    // Each text becomes the target of a link named `up` in the new version. `lib/../..` starts
    // inside the program folder but ends in its parent. The empty entry selects the pipe instead
    // of a link.
    const std::vector<std::string> links = {"..", "../share", "lib/../..", "/etc", ""};
    for (const std::string& link : links) {
        SCOPED_TRACE(link);
        // Removes the link or pipe of the previous round; for a link, this deletes the link itself
        // and not what it leads to.
        fs::remove_all(source / "up");
        if (link.empty())
            ASSERT_EQ(::mkfifo((source / "up").c_str(), 0644), 0) << "a pipe is no entry of a program either";
        else
            fs::create_symlink(link, source / "up");
        EXPECT_EQ(installQuietly(), std::vector<Installer::Error>{Installer::CopyDirectoryError});
        EXPECT_EQ(support::readFile(target / "pelmora"), "old program") << "nothing changes before all is checked";
        // Asks for the status of the entry itself. From `target`, `../share` leads nowhere, and a
        // check that follows links would call such a copied link missing.
        EXPECT_FALSE(fs::exists(fs::symlink_status(target / "up")));
    }
}

TEST_F(InstallerTest, GivesNobodyElseTheRightToWriteAndHonoursTheUmask)
{
    fs::permissions(source / "pelmora", static_cast<fs::perms>(0777));
    fs::create_directory(source / "share");
    // Each pair is a umask and the expected mode, for a source of 0777. With a umask of 0 the
    // result is still 0755, so the write bits of group and others go regardless; 077 then leaves
    // 0700.
    const std::vector<std::pair<mode_t, unsigned>> cases = {{0, 0755}, {022, 0755}, {077, 0700}};
    for (const auto& [mask, expected] : cases) {
        SCOPED_TRACE(mask);
        // Removes the folder of the previous round, so that its mode comes from this install.
        fs::remove_all(target / "share");
        const mode_t previous = ::umask(mask);
        // The umask belongs to the whole process, so the result is stored and the old mask
        // restored before any check runs.
        const std::vector<Installer::Error> result = installQuietly();
        ::umask(previous);
        EXPECT_THAT(result, testing::IsEmpty());
        EXPECT_EQ(fs::status(target / "pelmora").permissions(), static_cast<fs::perms>(expected));
        EXPECT_EQ(fs::status(target / "share").permissions(), static_cast<fs::perms>(expected));
    }
}

/// Over random old and new versions: the program folder ends holding exactly the new version, nothing lands
/// outside it, and no link in it points out.
TEST_F(InstallerTest, EndsWithExactlyTheNewVersionWhateverTheOldOneLeft)
{
    // With so few names the old and new versions often collide, which puts files, folders and
    // links of one where the other has something else.
    const std::vector<std::string> names = {"a", "b", "lib", "up", "share"};
    const std::vector<std::string> outward = {"..", "../share", "../..", "lib/../.."};
    const fs::path outside = folder / "outside";
    fs::create_directory(outside);
    // A top-level link to `../share` in the program folder leads through this one into `outside`,
    // so a write that follows it leaves a file that the check for an empty `outside` finds.
    fs::create_directory_symlink(outside, folder / "share");
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The generator gives the same sequence for the same seed, so the seed in the trace is
        // enough to repeat a failing round.
        std::mt19937 random(seed);
        const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
        fs::remove_all(target);
        fs::remove_all(source);
        support::writeFile(target / "pelmora", "old program");
        support::writeFile(source / "pelmora", "new program");
        // The old version: files and folders, and then links that lead out in the places still free.
        const auto oldPlace = [&] { return random() % 2 ? target / pick(names) / pick(names) : target / pick(names); };
        for (int i = 0; i < 3; ++i)
            support::writeFile(oldPlace() / "old.txt", "old");
        for (int i = 0; i < 3; ++i) {
            const fs::path place = oldPlace();
            std::error_code ignored;
            // A parent that is a link was placed by an earlier pass, and creating an entry below
            // it would put the new link outside the program folder. Where the name is taken or the
            // parent is missing, the creation fails and this pass adds no link.
            if (!fs::is_symlink(fs::symlink_status(place.parent_path())))
                fs::create_directory_symlink(pick(outward), place, ignored);
        }
        for (int i = 0; i < 6; ++i)
            support::writeFile(source / pick(names) / pick(names) / "new.txt", "new " + std::to_string(i));
        // `lib/a` exists only if the random files made it, so this link may lead nowhere. The
        // comparison still works, as `describe` reads the link and does not follow it.
        if (random() % 2)
            fs::create_symlink("lib/a", source / "current");
        EXPECT_THAT(installQuietly(), testing::IsEmpty());
        EXPECT_EQ(describe(target), describe(source));
        EXPECT_THAT(support::listFiles(outside), testing::IsEmpty());
        std::vector<std::string> beside;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            beside.push_back(entry.path().filename());
        // The four names are the fixture's two folders and the two entries made above. Any other
        // name would be a leftover copy or a file written through an old link to `..`.
        EXPECT_THAT(beside, testing::UnorderedElementsAre("Pel mora", "upd", "outside", "share"));
    }
}

} // namespace
