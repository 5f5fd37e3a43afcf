/*
 * Drives the update manager against a local web server, from the feed to the start of the
 * installed program, and checks signals, states, errors and the files left on disk. `publish` puts
 * a package and a matching feed on the server; `makeManager` builds a manager whose failures
 * gather in the shared `failures`; `unpack` and then `install` take it through the steps a user
 * would. A test that uses several managers or checks clears `failures` in between, since the waits
 * also end on a failure. The staged program is looked for after the manager was destroyed. Derived
 * fixtures change how the server answers.
 */
#include "PackageWriter.h"
#include "SmallDisk.h"

#include <Base/core/SettingsWriter.h>
#include <SoftwareUpdate/manager/Manager.h>

#include <corvane/Addresses.h>
#include <support/CapturedLog.h>
#include <support/Files.h>
#include <support/LibraryHolders.h>
#include <support/Nginx.h>
#include <support/Wait.h>
#include <support/feedback/HttpClient.h>
#include <support/qt/Printers.h>

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QStandardPaths>

#include <optional>

namespace fs = std::filesystem;
using SoftwareUpdate::Manager;

#include <sys/stat.h>

namespace {

/// Where the maker's packages are.
const std::string makerDownloads = std::string("https://") + corvane::addresses::makerDownloadHost;

/// The unpacked program stands for the new version: it writes the arguments it was started with.
std::string recordingProgram(const fs::path& record)
{
    return "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() + "'\n";
}

std::string md5(const std::string& bytes)
{
    // The result is 32 lower-case hex digits, so a digest of 32 zeros in a test has the right form
    // and differs only in value.
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5).toHex().toStdString();
}

class ManagerTest : public testing::Test
{
protected:
    // Test cases need a fixture without arguments, while the derived fixtures pass their own
    // server options. These have to arrive at construction, because the server is a constant
    // member.
    ManagerTest() : ManagerTest(support::NginxOptions{}) {}
    explicit ManagerTest(const support::NginxOptions& options) : nginx(options)
    {
        // Created empty: the tests of a read-only folder check that it still holds nothing
        // afterwards.
        fs::create_directories(programDirectory);
    }

    /// Serves a package and an appcast that offers it with `digest`, by default the package's own.
    /// `origin` is where the feed says the package is; it is served at the fixture's own peer.
    void publish(PackageWriter::Format format, const std::vector<PackageWriter::Entry>& entries,
                 std::optional<std::string> digest = std::nullopt, const std::string& origin = makerDownloads)
    {
        const bool sevenZip = format == PackageWriter::SevenZip;
        const std::string name = sevenZip ? "/p.7z" : "/p.zip";
        // The leading slash is cut off because joining a path with an absolute one drops the left
        // side: root joined with `/p.zip` would be just `/p.zip`.
        PackageWriter::write(nginx.root() / name.substr(1), format, entries);
        const std::string bytes = support::readFile(nginx.root() / name.substr(1));
        // Without a `digest` the feed carries the hash of the very bytes just written. One that is
        // given goes in unchanged, even when it is empty, which is how the case without a digest
        // is made.
        const std::string hash = digest.value_or(md5(bytes));
        const std::string url = origin + name;
        // A 7z package is announced in separate `sparkle:` attributes, a zip in the plain `url`
        // and `md5`, so the format chosen here also decides which part of the feed the manager has
        // to read.
        const std::string enclosure = sevenZip ? "sparkle:urlLzma='" + url + "' sparkle:md5Lzma='" + hash + "'"
                                               : "url='" + url + "' md5='" + hash + "'";
        // The item's link is the address that `offersOnlyTheLink` expects when the update can only
        // be fetched by hand.
        nginx.put("/appcast.xml", "<rss><channel><item><title>Two</title><sparkle:version>2.0.0.0</sparkle:version>"
                                  "<link>https://one.test/</link><enclosure " +
                                      enclosure + "/></item></channel></rss>");
    }

    std::unique_ptr<Manager> makeManager(const QString& appcast = "https://one.test/appcast.xml")
    {
        auto manager = std::make_unique<Manager>("pelmora", "Pelmora", "1.0.0.0", appcast, client.context(), nullptr,
                                                 QString::fromStdString(programDirectory.string()));
        // The handler captures the fixture, so a manager must be gone before the fixture is; the
        // tests hold theirs in local variables.
        QObject::connect(
            manager.get(), &Manager::updateFailed,
            [this](Manager::Error error, const QString& description) { failures.emplace_back(error, description); });
        return manager;
    }

    /// Checks, downloads and unpacks as the user would; false if it stopped on the way.
    bool unpack(Manager& manager)
    {
        // Both spies are attached before the check starts, so no signal can slip by. `failures`
        // must be empty on entry: an entry from an earlier run would end the waits at once and
        // make this return false.
        const QSignalSpy available(&manager, &Manager::updateAvailable);
        const QSignalSpy extracted(&manager, &Manager::extractCompleted);
        manager.check(false);
        // The wait ends on an offer, on a failure or on a timeout. The last operand sorts out the
        // failure, where the wait succeeded but there is nothing to download.
        if (!support::waitUntil([&] { return !available.isEmpty() || !failures.empty(); }) || available.isEmpty())
            return false;
        manager.download();
        return support::waitUntil([&] { return !extracted.isEmpty() || !failures.empty(); }) && !extracted.isEmpty();
    }

    /// Installs what `unpack` unpacked: true once the installer is staged and the manager asks to quit.
    bool install(Manager& manager)
    {
        const QSignalSpy quit(&manager, &Manager::quitRequested);
        manager.install();
        // Demands exactly one request to quit, so a repeated one counts as a failure as well.
        return support::waitUntil([&] { return !quit.isEmpty() || !failures.empty(); }) && quit.size() == 1;
    }

    /// A check, even a silent one, offers the update only as a link, and a download asked for all the same stops
    /// before anything is unpacked.
    void offersOnlyTheLink();

    const fs::path folder = support::makeTemporaryFolder();
    const fs::path programDirectory = folder / "Pel mora" / "app";
    const fs::path record = folder / "started-with.txt";
    const support::Nginx nginx;
    // Its context is handed to each manager. Managers are locals of the tests, so they are
    // destroyed before this client.
    const support::HttpClient client;
    std::vector<std::pair<Manager::Error, QString>> failures;
};

TEST_F(ManagerTest, StagesTheUnpackedProgramAndStartsItAtTheEnd)
{
    for (const auto format : {PackageWriter::SevenZip, PackageWriter::Zip}) {
        SCOPED_TRACE(format == PackageWriter::SevenZip ? "7z" : "zip");
        // Both formats use the same record. A file left from the 7z round would satisfy the wait
        // of the zip round before its program had run.
        fs::remove(record);
        publish(format, PackageWriter::program(recordingProgram(record)));
        auto manager = makeManager();
        ASSERT_TRUE(unpack(*manager));
        EXPECT_EQ(manager->state(), Manager::ReadyState);

        EXPECT_TRUE(install(*manager));
        EXPECT_EQ(manager->state(), Manager::InstallingState);
        // The staged program starts once the manager is gone, so the wait for its record comes
        // after this.
        manager.reset();

        ASSERT_TRUE(support::waitUntil([&] { return !support::readFile(record).empty(); }));
        // The folder's path contains a blank, yet the script, which prints one argument per line,
        // shows a single line: the path arrived as one argument.
        EXPECT_EQ(support::readFile(record), "--suinstall=" + programDirectory.string() + "\n");
        EXPECT_THAT(failures, testing::IsEmpty());
    }
}

TEST_F(ManagerTest, KeepsTheStagingAreaToItsUserWhateverTheUmaskAndRefusesALinkInItsPlace)
{
    publish(PackageWriter::Zip, PackageWriter::program(recordingProgram(record)));
    const fs::path work = Manager::workDirectory().toStdString();
    // As an older run left it.
    fs::create_directories(work);
    fs::permissions(work, fs::perms::all);
    // With a umask of 0 nothing is taken away from the mode that is asked for at creation.
    // Together with the folder left open to everyone, this means that the restricted mode checked
    // below can only come from the manager itself.
    const mode_t started = ::umask(0);
    auto manager = makeManager();
    // Kept in a variable so that the umask, which holds for the whole process, is restored before
    // an assertion can leave the test.
    const bool unpacked = unpack(*manager);
    ::umask(started);
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(fs::status(work).permissions(), fs::perms::owner_all);

    // A link in its place, to a folder that another user could reach, is never written through.
    manager.reset();
    // Clears the real folder away, as a link cannot be created where an entry already exists.
    fs::remove_all(work);
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, work);
    failures.clear();
    manager = makeManager();
    EXPECT_FALSE(unpack(*manager));
    ASSERT_FALSE(failures.empty());
    EXPECT_EQ(failures.front().first, Manager::FileSystemError);
    EXPECT_TRUE(fs::is_empty(elsewhere));
    // Removes the link only. The work folder's path does not depend on the fixture, so a link left
    // here would still be in place for later tests.
    fs::remove(work);
}

TEST_F(ManagerTest, TakesAnUpdateSilentlyAndStagesItWithoutRelaunch)
{
    publish(PackageWriter::Zip, PackageWriter::program(recordingProgram(record)));
    auto manager = makeManager();
    const QSignalSpy ready(manager.get(), &Manager::readyToInstall);
    // No further call follows: a single silent check leads through download and unpacking to the
    // announcement.
    manager->check(true);
    ASSERT_TRUE(support::waitUntil([&] { return !ready.isEmpty() || !failures.empty(); }));
    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(ready.front().front().toString(), "Ready to update to version 2.0");
    manager.reset();

    ASSERT_TRUE(support::waitUntil([&] { return !support::readFile(record).empty(); }));
    // Two lines mean two arguments. The second tells the installer not to start the program,
    // unlike after an install that the user asked for.
    EXPECT_EQ(support::readFile(record), "--suinstall=" + programDirectory.string() + "\n--sunolaunch=true\n");
}

TEST_F(ManagerTest, AnnouncesNothingWhenASilentRunFindsNoProgramToStage)
{
    // The package is valid and has the expected top folder, but no program in it, so only the step
    // that looks for the program can object.
    publish(PackageWriter::SevenZip, {{"pelmora/readme.txt", "x"}});
    auto manager = makeManager();
    const QSignalSpy ready(manager.get(), &Manager::readyToInstall);
    manager->check(true);
    ASSERT_TRUE(support::waitUntil([&] { return !failures.empty(); }));
    // The failure is reported although the check was silent; what must not come is the
    // announcement that an update is ready.
    EXPECT_EQ(failures.front().first, Manager::PatchFormatError);
    EXPECT_TRUE(ready.isEmpty());
}

TEST_F(ManagerTest, StagesNothingBeforeAPackageWasUnpacked)
{
    // A program of the right name in the current folder is no unpacked package.
    const fs::path current = folder / "current";
    support::writeFile(current / "pelmora/pelmora", recordingProgram(record));
    fs::permissions(current / "pelmora/pelmora", static_cast<fs::perms>(0755));
    // If the manager looked for the program by a relative path while nothing has been unpacked, it
    // would find this one.
    QDir::setCurrent(QString::fromStdString(current.string()));
    auto manager = makeManager();
    const QSignalSpy quit(manager.get(), &Manager::quitRequested);
    // Called directly, without a check or download before it, so there is no unpacked package to
    // stage.
    manager->installShellCommand();
    ASSERT_TRUE(support::waitUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures, (std::vector<std::pair<Manager::Error, QString>>{{Manager::PatchFormatError, QString()}}));
    EXPECT_TRUE(quit.isEmpty());
}

TEST_F(ManagerTest, OffersOnlyTheLinkWhenTheProgramFolderOrTheFolderThatHoldsItIsReadOnly)
{
    publish(PackageWriter::Zip, PackageWriter::program(recordingProgram(record)));
    // An update is copied beside the program folder and then trades places with it, so both folders take new names.
    for (const bool holder : {false, true}) {
        SCOPED_TRACE(holder ? "the folder that holds it" : "the program folder");
        // Both rounds run in one fixture, and a failure of the first would end the waits of the
        // second at once.
        failures.clear();
        // The small disk is mounted after the read-only mount, on a folder below it, and being
        // declared later it is released first. That order matters because one lies inside the
        // other.
        const support::Hold readOnly =
            support::readOnlyMount(holder ? programDirectory.parent_path() : programDirectory);
        // The program folder itself a file system of its own that takes files, under the read-only one.
        const std::optional<SmallDisk> writable =
            holder ? std::optional<SmallDisk>(std::in_place, programDirectory, "1m") : std::nullopt;
        offersOnlyTheLink();
    }
}

void ManagerTest::offersOnlyTheLink()
{
    // A failed assertion in this helper leaves only the helper, so the caller still goes on to its
    // second folder.
    auto manager = makeManager();
    const QSignalSpy available(manager.get(), &Manager::updateAvailable);
    const QSignalSpy ready(manager.get(), &Manager::readyToInstall);
    // Not even a silent check installs it: it is offered instead.
    manager->setAutoUpdateEnabled(true);
    manager->check(true);
    ASSERT_TRUE(support::waitUntil([&] { return !available.isEmpty() || !failures.empty(); }));
    ASSERT_EQ(available.size(), 1);
    // The signal carries the offered update as its first argument; it is the update itself that
    // says it has to be fetched by hand.
    const auto patch = available.front().front().value<SoftwareUpdate::Patch>();
    EXPECT_TRUE(patch.manual());
    EXPECT_EQ(patch.manualUrl(), "https://one.test/");

    // Asked to download all the same, it stops before unpacking anything.
    manager->download();
    ASSERT_TRUE(support::waitUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures.front().first, Manager::NoAdminRightsError);
    EXPECT_TRUE(ready.isEmpty());
    // A program staged by mistake would start when the manager ends, so the record is checked only
    // after that.
    manager.reset();
    EXPECT_FALSE(fs::exists(record));
    EXPECT_TRUE(fs::is_empty(programDirectory));
}

TEST_F(ManagerTest, ReportsAPackageThatDoesNotFitOnTheDiskAsAFileSystemFailure)
{
    std::vector<PackageWriter::Entry> entries = PackageWriter::program(recordingProgram(record));
    // Random bytes do not compress, so the package is about as large as its contents, 1 MiB. It
    // cannot fit in 64k. In 1600k it fits and leaves roughly 576k, too little for an unpacked copy
    // of 1024k.
    entries.push_back({"pelmora/data.bin", support::randomBytes(1 << 20)});
    // The package does not fit, or it does and its unpacked copy does not.
    for (const auto& [format, size] :
         {std::pair{PackageWriter::Zip, "64k"}, {PackageWriter::Zip, "1600k"}, {PackageWriter::SevenZip, "1600k"}}) {
        SCOPED_TRACE(size);
        failures.clear();
        publish(format, entries);
        // Mounted over the application's data location for one round, so the size limit applies to
        // what is written there and not to the served package. The manager is destroyed before the
        // disk is released.
        const SmallDisk disk(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString(), size);
        auto manager = makeManager();
        EXPECT_FALSE(unpack(*manager));
        ASSERT_EQ(failures.size(), 1U);
        // The error and its text are the same whether the download or the unpacking ran out of
        // space.
        EXPECT_EQ(failures.front(), std::make_pair(Manager::FileSystemError, QString("not enough space")));
        manager.reset();
        EXPECT_FALSE(fs::exists(record));
    }
}

/// Peers that serve the package where the feed says, but not as it must be had: through a redirect that leaves
/// HTTPS, or from a peer whose certificate is not trusted or names another host.
class ManagerTamperTest : public ManagerTest
{
protected:
    // The captured rest of the path is kept in both redirects: `/moved/p.zip` goes to `/p.zip`
    // over plain HTTP, and `/away/p.zip` to the same path over HTTPS on another host name.
    ManagerTamperTest()
        : ManagerTest(support::NginxOptions{R"(location ~ ^/moved(/.*)$ { return 302 http://one.test$1; }
                                               location ~ ^/away(/.*)$ { return 302 https://one.test$1; })"})
    {}

    /// Flips a byte in the middle of each served copy of the package, after its digest went into the feed.
    void flipByte(PackageWriter::Format format) const
    {
        // Call this after `publish`, which hashes the package as it writes it. Flipping the lowest
        // bit of one byte keeps the length, so only the digest can give the change away.
        const fs::path package = nginx.root() / (format == PackageWriter::SevenZip ? "p.7z" : "p.zip");
        std::string bytes = support::readFile(package);
        bytes[bytes.size() / 2] ^= '\x01';
        support::writeFile(package, bytes);
    }

    /// Serves the package also from the other peers, with the feed's digest.
    void copyToPeers(PackageWriter::Format format) const
    {
        // Needs a package from `publish`. The cases reuse the same two file names, so a copy from
        // an earlier case has to be overwritten.
        const char* name = format == PackageWriter::SevenZip ? "p.7z" : "p.zip";
        for (const support::Nginx* peer : {&untrusted, &wrongName})
            fs::copy_file(nginx.root() / name, peer->root() / name, fs::copy_options::overwrite_existing);
    }

    // The peers need ports of their own to run beside the main server. The HTTPS ports 8443 and
    // 8444 are those named in the two certificate cases below.
    const support::Nginx untrusted{
        {.certificate = support::CertificateKind::SelfSigned, .httpPort = 8080, .httpsPort = 8443}};
    const support::Nginx wrongName{
        {.certificate = support::CertificateKind::WrongName, .httpPort = 8081, .httpsPort = 8444}};
};

TEST_F(ManagerTamperTest, NeverStartsAPackageThatFailsAnyCheck)
{
    using Entries = std::vector<PackageWriter::Entry>;
    // The faulty packages `escaping` and `bomb` are this one plus a single entry, so if the check
    // for that entry were missing, a working program would start and leave its record.
    const Entries sound = PackageWriter::program(recordingProgram(record));
    Entries noProgram = {{"pelmora/readme.txt", "x"}};
    Entries escaping = sound;
    escaping.push_back({"../escaped.txt", "x"});
    Entries bomb = sound;
    // 8 MiB of zeros compress to very little, so the package is small to download and large only
    // once it is unpacked.
    bomb.push_back({"pelmora/zeros", std::string(8 << 20, '\0')});
    struct Case
    {
        // An absent `digest` means the true one. `description` is only the beginning of the
        // expected text, and where it is empty the text is not checked.
        const char* name;
        PackageWriter::Format format;
        Entries entries;
        std::optional<std::string> digest;
        /// Where the feed says the package is.
        std::string origin;
        bool flipped;
        Manager::Error error;
        QString description;
    };
    const std::string page = "<!DOCTYPE html><html><body>The download has moved.</body></html>";
    // Stored under `/page/p.zip`, because `publish` appends the file name to the origin and the
    // case gives `/page` as part of that. The feed carries the digest of this page, so the hash
    // matches and another check has to refuse it.
    nginx.put("/page/p.zip", page);
    const std::string feedPeer = makerDownloads;
    const std::string makerHost = corvane::addresses::makerDownloadHost;
    // `publish` adds `/p.7z` or `/p.zip` to each origin. An origin ending in `/moved` thus gives
    // `/moved/p.zip`, which the server's first redirect rule matches.
    const std::vector<Case> cases = {
        {"a flipped byte", PackageWriter::SevenZip, sound, std::nullopt, feedPeer, true, Manager::AutoUrlNetworkError,
         "hash mismatch"},
        {"a digest that differs", PackageWriter::Zip, sound, std::string(32, '0'), feedPeer, false,
         Manager::AutoUrlNetworkError, "hash mismatch"},
        {"no digest", PackageWriter::SevenZip, sound, "", feedPeer, false, Manager::AutoUrlNetworkError,
         "no expected hash"},
        {"an untrusted certificate", PackageWriter::Zip, sound, std::nullopt, "https://two.test:8443", false,
         Manager::AutoUrlNetworkError, ""},
        {"a certificate for another name", PackageWriter::SevenZip, sound, std::nullopt, "https://two.test:8444", false,
         Manager::AutoUrlNetworkError, ""},
        {"a redirect to http", PackageWriter::Zip, sound, std::nullopt, feedPeer + "/moved", false,
         Manager::AutoUrlNetworkError, ""},
        {"an address on http", PackageWriter::SevenZip, sound, std::nullopt, "http://one.test", false,
         Manager::AutoUrlNetworkError, ""},
        // The feed names where the package is, but only the maker's download host may serve what is run.
        {"another host", PackageWriter::Zip, sound, std::nullopt, "https://one.test", false,
         Manager::AutoUrlNetworkError, ""},
        {"an IP address", PackageWriter::SevenZip, sound, std::nullopt, "https://127.0.0.1", false,
         Manager::AutoUrlNetworkError, ""},
        {"a user name", PackageWriter::Zip, sound, std::nullopt, "https://user:secret@" + makerHost, false,
         Manager::AutoUrlNetworkError, ""},
        {"another port", PackageWriter::SevenZip, sound, std::nullopt, "https://" + makerHost + ":8443", false,
         Manager::AutoUrlNetworkError, ""},
        {"a redirect to another host", PackageWriter::Zip, sound, std::nullopt, feedPeer + "/away", false,
         Manager::AutoUrlNetworkError, ""},
        // Even with the feed's digest, a page is judged by its first bytes as every download is.
        {"a web page in its place", PackageWriter::Zip, sound, md5(page), feedPeer + "/page", false,
         Manager::AutoUrlNetworkError, ""},
        {"an entry outside the folder", PackageWriter::SevenZip, escaping, std::nullopt, feedPeer, false,
         Manager::DecompressError, ""},
        {"a package that unpacks a thousandfold", PackageWriter::Zip, bomb, std::nullopt, feedPeer, false,
         Manager::DecompressError, "the package unpacks to more than"},
        {"no program", PackageWriter::Zip, noProgram, std::nullopt, feedPeer, false, Manager::PatchFormatError, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        failures.clear();
        // The order counts: the feed gets its digest from the intact package, the peers receive
        // copies of it, and only then is a byte flipped.
        publish(test.format, test.entries, test.digest, test.origin);
        copyToPeers(test.format);
        if (test.flipped)
            flipByte(test.format);
        auto manager = makeManager();
        // The install is tried only if unpacking succeeded, since a fault may show up in either
        // step. The count below covers both and demands one failure in all.
        if (unpack(*manager))
            install(*manager);
        ASSERT_EQ(failures.size(), 1U);
        EXPECT_EQ(failures.front().first, test.error);
        if (!test.description.isEmpty()) {
            // Compares the beginning only, as a message may go on with details, such as the size
            // after "unpacks to more than".
            EXPECT_TRUE(failures.front().second.startsWith(test.description)) << failures.front().second.toStdString();
        }
        // A refusal must leave the manager idle again and not in the middle of a download or an
        // install.
        EXPECT_EQ(manager->state(), Manager::NoUpdateState);
        // The staged program starts when the manager ends, so the checks for its traces come after
        // this.
        manager.reset();
        EXPECT_FALSE(fs::exists(record));
        EXPECT_FALSE(fs::exists(folder / "escaped.txt"));
    }
    // Every failure took the work folder with it, once the extraction had let go of it.
    EXPECT_TRUE(support::waitUntil([] { return !QDir(Manager::workDirectory()).exists(); }));
}

TEST_F(ManagerTest, ReportsAFeedThatCannotBeHadWhenTheUserAsked)
{
    // The server is running but has no such file, so the failure comes from the HTTP status and
    // its text says so.
    auto manager = makeManager("https://one.test/missing.xml");
    const QSignalSpy started(manager.get(), &Manager::checkStarted);
    manager->check(false);
    ASSERT_TRUE(support::waitUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(started.size(), 1);
    EXPECT_EQ(failures.front().first, Manager::AppcastNetworkError);
    EXPECT_THAT(failures.front().second.toStdString(), testing::HasSubstr("http code"));

    // A silent check says nothing.
    failures.clear();
    const QSignalSpy states(manager.get(), &Manager::stateChanged);
    manager->check(true);
    // A silent check that fails has no signal of its own to wait for. Its end shows in the state,
    // which changes once when the check starts and once when it returns to idle.
    ASSERT_TRUE(support::waitUntil([&] { return states.size() == 2; }));
    EXPECT_EQ(manager->state(), Manager::NoUpdateState);
    EXPECT_THAT(failures, testing::IsEmpty());

    // The user who asks while a silent check is under way is answered by it.
    manager->check(true);
    // Called before the event loop has run again, so the silent check is still waiting for its
    // answer when the user's request arrives.
    manager->check(false);
    ASSERT_TRUE(support::waitUntil([&] { return !failures.empty(); }));
    // One more than after the first check, although three checks were asked for since: the start
    // is announced for the user's request and not for the silent ones.
    EXPECT_EQ(started.size(), 2);
    EXPECT_EQ(failures.front().first, Manager::AppcastNetworkError);
}

TEST_F(ManagerTest, RefusesAFeedBeyondItsBoundsWithAMessage)
{
    const std::string channel = "<rss><channel><item><sparkle:version>2.0</sparkle:version></item>";
    std::string deep;
    // The elements are never closed, so the feed is not even well formed. The expected message
    // names the depth, which means the parser stops at the bound and does not get to the missing
    // ends.
    for (int level = 0; level < 100'000; ++level)
        deep += "<x>";
    std::string many;
    for (int item = 0; item < 100'001; ++item)
        many += "<item/>";
    // One comment holds 8388608 spaces, so with the markup around it the feed is just over the
    // bound; the other holds 40 MiB. The 100001 items exceed the element limit on their own.
    const std::pair<std::string, std::string> cases[] = {
        {channel + deep, "refused the feed: it nests deeper than 64 levels"},
        {channel + many + "</channel></rss>", "refused the feed: it holds more than 100000 XML elements"},
        {channel + "<!--" + std::string(8 << 20, ' ') + "--></channel></rss>",
         "refused the feed: it is larger than 8388608 bytes"},
        // Its download stops past the bound.
        {channel + "<!--" + std::string(40 << 20, ' ') + "--></channel></rss>",
         "refused the feed: it is larger than 8388608 bytes"},
    };
    const support::CapturedLog log;
    // One manager serves all the cases, so each feed after the first also shows that a refusal
    // leaves it able to check again.
    auto manager = makeManager();
    for (const auto& [feed, refusal] : cases) {
        nginx.put("/appcast.xml", feed);
        failures.clear();
        manager->check(false);
        ASSERT_TRUE(support::waitUntil([&] { return !failures.empty(); })) << refusal << log.text();
        EXPECT_EQ(failures.front().first, Manager::ParseError);
        EXPECT_EQ(failures.front().second, QString::fromStdString(refusal));
        EXPECT_EQ(manager->state(), Manager::NoUpdateState) << "the next check can start";
    }
    // Both oversized feeds give the user the same message. The log shows in addition that a
    // transfer was cut off at the limit.
    EXPECT_THAT(log.text(), testing::HasSubstr("the body passes the limit of 8388608 bytes"));
}

class ManagerRedirectTest : public ManagerTest
{
protected:
    // The rule matches this one path exactly. Its target is the real feed on the same server, so
    // following the redirect would succeed and offer an update.
    ManagerRedirectTest()
        : ManagerTest(support::NginxOptions{"location = /moved.xml { return 302 "
                                            "http://one.test/appcast.xml; }"})
    {}
};

TEST_F(ManagerRedirectTest, RefusesAFeedThatIsNotHadOverHttps)
{
    // Feed and package are sound, which leaves the way the feed is fetched as the only reason for
    // a refusal.
    publish(PackageWriter::Zip, PackageWriter::program(recordingProgram(record)));
    for (const QString appcast : {"https://one.test/moved.xml", "http://one.test/appcast.xml"}) {
        SCOPED_TRACE(appcast.toStdString());
        failures.clear();
        auto manager = makeManager(appcast);
        const QSignalSpy available(manager.get(), &Manager::updateAvailable);
        manager->check(false);
        ASSERT_TRUE(support::waitUntil([&] { return !failures.empty() || !available.isEmpty(); }));
        ASSERT_EQ(failures.size(), 1U);
        EXPECT_EQ(failures.front().first, Manager::AppcastNetworkError);

        // A silent check says nothing, and takes nothing either.
        failures.clear();
        const QSignalSpy ready(manager.get(), &Manager::readyToInstall);
        const QSignalSpy states(manager.get(), &Manager::stateChanged);
        manager->check(true);
        // The state alone is not enough, because it is also idle before the check has begun. The
        // two changes show that the check started and ended.
        ASSERT_TRUE(
            support::waitUntil([&] { return manager->state() == Manager::NoUpdateState && states.size() >= 2; }));
        EXPECT_THAT(failures, testing::IsEmpty());
        // This spy has been attached since before the user's check, so it covers both checks.
        EXPECT_TRUE(available.isEmpty());
        EXPECT_TRUE(ready.isEmpty());
    }
}

class ManagerCertificateTest : public ManagerTest
{
protected:
    ManagerCertificateTest() : ManagerTest(support::NginxOptions{.certificate = support::CertificateKind::WrongName}) {}
};

TEST_F(ManagerCertificateTest, RefusesAFeedFromAPeerWithTheWrongCertificate)
{
    // The feed would offer an update if it were accepted, so the failure below is due to the
    // certificate alone.
    publish(PackageWriter::Zip, PackageWriter::program(recordingProgram(record)));
    auto manager = makeManager();
    manager->check(false);
    ASSERT_TRUE(support::waitUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures.front().first, Manager::AppcastNetworkError);
}

} // namespace

namespace {

/// A copy of the program, installed in a folder with a blank in its path, updates itself from the feed.
TEST_F(ManagerTest, ACopyOfTheProgramUpdatesItselfAndRestarts)
{
    const std::string program = support::readFile(STAND_IN_PROGRAM);
    for (const auto format : {PackageWriter::SevenZip, PackageWriter::Zip}) {
        SCOPED_TRACE(format == PackageWriter::SevenZip ? "7z" : "zip");
        // The round before left the new version installed; the folder has to start again from
        // version 1.
        fs::remove_all(programDirectory);
        support::writeFile(programDirectory / "pelmora", program);
        fs::permissions(programDirectory / "pelmora", static_cast<fs::perms>(0755));
        support::writeFile(programDirectory / "version.txt", "1");
        support::writeFile(programDirectory / "kept.txt", "of the old version only");
        // Old and new hold the same program and differ in `version.txt`, so the number written at
        // the start tells which of them ran.
        publish(format, {{"pelmora/pelmora", program, PackageWriter::File, 0755}, {"pelmora/version.txt", "2"}});

        auto manager = makeManager();
        ASSERT_TRUE(unpack(*manager));
        ASSERT_TRUE(install(*manager));
        // Starts the chain: the unpacked program runs as installer, replaces the program folder
        // and then starts the installed copy, which writes `ran.txt`.
        manager.reset();

        // The installer waits for the old program to end, copies itself over it and starts the copy.
        const fs::path ran = programDirectory / "ran.txt";
        ASSERT_TRUE(support::waitUntil([&] { return !support::readFile(ran).empty(); }));
        // "2" shows that the new files were in place when the program started, and the argument
        // that the installer started it.
        EXPECT_EQ(support::readFile(ran), "2 --suupdated=true");
        EXPECT_FALSE(fs::exists(programDirectory / "kept.txt")) << "the old version does not mix with the new";
        // The work folder is removed by a process that the test does not control, so its absence
        // has to be waited for.
        EXPECT_TRUE(support::waitUntil([] { return !QDir(Manager::workDirectory()).exists(); }));
        EXPECT_THAT(failures, testing::IsEmpty());
    }
}

} // namespace

namespace {

TEST_F(ManagerTest, ReportsACancelledCheckWhenItsAnswerComes)
{
    publish(PackageWriter::Zip, PackageWriter::program(recordingProgram(record)));
    auto manager = makeManager();
    manager->check(false);
    // Follows the check without a turn of the event loop, so no answer can have been handled yet.
    // The cancellation is then reported through the same failure signal as an error, with an empty
    // text.
    manager->cancel();
    ASSERT_TRUE(support::waitUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures.front(), std::make_pair(Manager::CancelError, QString()));
    EXPECT_EQ(manager->state(), Manager::NoUpdateState);
}

TEST_F(ManagerTest, SkipsAVersionInLaterSilentChecks)
{
    publish(PackageWriter::Zip, PackageWriter::program(recordingProgram(record)));
    auto manager = makeManager();
    // With automatic updates off, a silent check stops at offering the version. Otherwise it would
    // go on to download and stage it.
    manager->setAutoUpdateEnabled(false);
    const QSignalSpy available(manager.get(), &Manager::updateAvailable);
    manager->check(true);
    ASSERT_TRUE(support::waitUntil([&] { return available.size() == 1; }));
    manager->later();
    // Putting the update off keeps it on offer, which is why the same version can still be skipped
    // next.
    EXPECT_EQ(manager->state(), Manager::UpdateAvailableState);
    manager->skip();
    // Saved by the settings writer, off the window's thread.
    Base::SettingsWriter::waitForWrites();
    // The full version number is stored, not the shortened "2.0" that is shown to the user.
    EXPECT_EQ(QSettings().value("SoftwareUpdate/skipVersion").toString(), "2.0.0.0");
    EXPECT_EQ(manager->state(), Manager::NoUpdateState);

    // Attached after the skip, so it counts only the changes of the next check: one into it and
    // one back to idle.
    const QSignalSpy states(manager.get(), &Manager::stateChanged);
    manager->check(true);
    ASSERT_TRUE(support::waitUntil([&] { return states.size() == 2; }));
    // Still the offer from the first check; the silent check found the same version and kept quiet
    // about it.
    EXPECT_EQ(available.size(), 1);
    // The user's own check offers it all the same.
    manager->check(false);
    ASSERT_TRUE(support::waitUntil([&] { return available.size() == 2; }));
}

} // namespace
