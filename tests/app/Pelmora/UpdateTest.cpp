#include "ProgramWindow.h"

#include <PackageWriter.h>

#include <corvane/Addresses.h>
#include <support/Files.h>
#include <support/Nginx.h>
#include <support/ProgramLines.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using program::closeWindow;
using program::findWindow;

/// Newer than any version the program is built as.
constexpr char offeredVersion[] = "99.0.0.0";
constexpr char updateWindow[] = "^Software Update$";

fs::path home()
{
    return std::getenv("HOME");
}

std::string md5(const fs::path& file)
{
    const std::string line = support::run({"md5sum", file.string()});
    return line.substr(0, line.find(' '));
}

/// The program's command line, its words joined by blanks.
std::string commandLine(pid_t process)
{
    std::string text = support::readFile(fs::path("/proc") / std::to_string(process) / "cmdline");
    std::ranges::replace(text, '\0', ' ');
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

pid_t windowProcess(const std::string& window)
{
    return std::stoi(support::run({"xdotool", "getwindowpid", window}));
}

/// Where the maker publishes its updates. A build without the maker's domain checks only a feed named to it.
std::string appcastUrl()
{
    return std::string("https://") + corvane::addresses::makerDownloadHost + "/app/appcast/pelmora.xml";
}

/// The real program, installed in a folder of the user's with a blank in its path, and a feed of the maker's that
/// offers a newer version of it.
class UpdateTest : public testing::TestWithParam<PackageWriter::Format>
{
protected:
    UpdateTest()
    {
        fs::create_directories(installed);
        fs::copy_file(PELMORA_PROGRAM, installed / "pelmora");
        program::skipOnboarding();
    }

    /// Serves a package of `entries` and an appcast under the maker's address that offers it with `digest`,
    /// by default the package's own.
    void publish(const std::vector<PackageWriter::Entry>& entries, std::optional<std::string> digest = std::nullopt)
    {
        const bool sevenZip = GetParam() == PackageWriter::SevenZip;
        const std::string name = sevenZip ? "pelmora.7z" : "pelmora.zip";
        PackageWriter::write(nginx.root() / name, GetParam(), entries);
        const std::string hash = digest.value_or(md5(nginx.root() / name));
        const std::string url = std::string("https://") + corvane::addresses::makerDownloadHost + "/" + name;
        const std::string enclosure = sevenZip ? "sparkle:urlLzma='" + url + "' sparkle:md5Lzma='" + hash + "'"
                                               : "url='" + url + "' md5='" + hash + "'";
        nginx.put("/app/appcast/pelmora.xml", std::string("<rss><channel><item><title>Next</title><sparkle:version>") +
                                                  offeredVersion +
                                                  "</sparkle:version><link>https://example.invalid/</link><enclosure " +
                                                  enclosure + "/></item></channel></rss>");
    }

    /// The new version of the program, with a file the old one lacks.
    std::vector<PackageWriter::Entry> nextVersion() const
    {
        return {{"pelmora/pelmora", support::readFile(PELMORA_PROGRAM), PackageWriter::File, 0755},
                {"pelmora/next.txt", offeredVersion}};
    }

    /// Waits for the check that follows the start, and takes the update it offers.
    void acceptOffer(support::Process& program)
    {
        findWindow();
        support::pressKeys(findWindow(updateWindow), {"Return"});
        // Until then the progress window's only button cancels.
        ASSERT_TRUE(support::waitUntil([&] { return program.output().find("extract completed") != std::string::npos; }))
            << program.output();
    }

    const fs::path installed = support::makeTemporaryFolder() / "Pel mora";
    const support::Nginx nginx;
};

TEST_P(UpdateTest, aCopyOfTheProgramFindsTheUpdateInstallsItAndRestartsAsTheNewVersion)
{
    publish(nextVersion());
    support::Process old({(installed / "pelmora").string(), "--appcast", appcastUrl()});
    acceptOffer(old);
    support::pressKeys(findWindow(updateWindow), {"Tab", "Return"});
    EXPECT_EQ(old.wait(), 0);

    // The installer waits for the old program to end, copies the new version over it and starts it.
    const std::string window = findWindow();
    const pid_t next = windowProcess(window);
    EXPECT_EQ(commandLine(next), (installed / "pelmora").string() + " --suupdated=true");
    EXPECT_EQ(support::readFile(installed / "next.txt"), offeredVersion);
    EXPECT_TRUE(support::waitUntil([] { return !fs::exists(home() / ".local/share/pelmora/Pelmora/upd"); }));
    EXPECT_TRUE(support::closeWindow(window, [&] { return !fs::exists(fs::path("/proc") / std::to_string(next)); }));
}

TEST_P(UpdateTest, aPackageThatDiffersFromTheFeedNeverRuns)
{
    const fs::path marker = home() / "tampered-package-ran";
    publish({{"pelmora/pelmora", "#!/bin/sh\ntouch '" + marker.string() + "'\n", PackageWriter::File, 0755}},
            std::string(32, '0'));
    const auto installedSize = fs::file_size(installed / "pelmora");
    support::Process program({(installed / "pelmora").string(), "--appcast", appcastUrl()});
    findWindow();
    support::pressKeys(findWindow(updateWindow), {"Return"});
    // Failures go to the error output.
    ASSERT_TRUE(support::waitUntil([&] { return program.errors().find("hash mismatch") != std::string::npos; }))
        << program.errors();

    // The user reads why and closes the program.
    program::closeMessageAndWindow(program);
    EXPECT_EQ(program.wait(), 0);
    EXPECT_THAT(program.output(), testing::Not(testing::HasSubstr("run shell commands")));
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(fs::file_size(installed / "pelmora"), installedSize);
}

TEST_P(UpdateTest, aPlainPathGivenForTheFeedIsReadAsTheFileThatItNames)
{
    publish(nextVersion());
    const fs::path feed = home() / "update feed.xml";
    fs::copy_file(nginx.root() / "app/appcast/pelmora.xml", feed);
    support::Process program({(installed / "pelmora").string(), "--appcast", feed.string()});
    const std::string window = findWindow();
    const std::string offer = findWindow(updateWindow);
    ASSERT_FALSE(offer.empty()) << program.errors();
    EXPECT_TRUE(support::closeWindow(offer, [] { return support::shownWindow(updateWindow).empty(); }));
    closeWindow(window, program);
    EXPECT_EQ(program.wait(), 0);
}

/// A build with the maker's domain asks its own feed; one without checks nothing and says so when asked.
TEST(UpdateCheck, checkingForUpdatesAsksTheBuildsOwnFeedOrSaysThatItHasNone)
{
    const support::Nginx nginx;
    program::skipOnboarding();
    support::Process program({PELMORA_PROGRAM});
    const std::string window = findWindow();
    // Once the core has loaded, the window takes commands.
    ASSERT_TRUE(
        support::waitUntil([&] { return program.output().find(support::libraryLoadedLine) != std::string::npos; }));

    // Tools, the menu before Help, and its last entry.
    support::run({"xdotool", "mousemove", "--window", window, "20", "15", "click", "1"});
    support::pressKeys(window, {"Left", "Left", "Up", "Return"});
    EXPECT_FALSE(findWindow(updateWindow).empty());
    if (corvane::addresses::makerDomainIsSet) {
        EXPECT_TRUE(support::waitUntil([&] {
            return std::ranges::any_of(nginx.accessLog(), [](const std::string& line) {
                return line.find("/app/appcast/pelmora.xml") != std::string::npos;
            });
        })) << "the build's own feed was not asked";
    } else {
        EXPECT_THAT(program.output(), testing::HasSubstr("this build gets no updates"));
    }
    program::closeMessageAndWindow(program);
    EXPECT_EQ(program.wait(), 0);
    if (!corvane::addresses::makerDomainIsSet) {
        EXPECT_THAT(nginx.accessLog(),
                    testing::Each(testing::Not(testing::HasSubstr(corvane::addresses::makerDomain))));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, UpdateTest, testing::Values(PackageWriter::SevenZip, PackageWriter::Zip),
                         [](const auto& format) { return format.param == PackageWriter::SevenZip ? "7z" : "zip"; });

} // namespace
