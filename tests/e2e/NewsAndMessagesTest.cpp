#include "ProgramTest.h"
#include "WindowText.h"

#include <support/Files.h>
#include <support/Nginx.h>
#include <support/Wait.h>
#include <support/site/StandInSite.h>

#include <corvane/Addresses.h>

#include <QImage>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {
namespace {

namespace fs = std::filesystem;
namespace site = support::site;

/// Where the program fetches what its maker publishes, on the maker's download host.
constexpr char newsPath[] = "/app/news/pelmora.json";
constexpr char messagesPath[] = "/app/messages/pelmora.xml";
constexpr char advertisementPath[] = "/app/advertisement/pelmora.xml";

std::string makerUrl(const std::string& path)
{
    return std::string("https://") + corvane::addresses::makerDownloadHost + path;
}

/// A build without the maker's domain fetches no feed of its own accord; the options name them.
std::vector<std::string> feedOptions()
{
    return {"--news", makerUrl(newsPath), "--messages", makerUrl(messagesPath)};
}

/// Solid colours that nothing else in the window has, so that a picture is found on the screen by its colour.
const QColor previewColour(0x80, 0x30, 0xE0);
const QColor slideColours[] = {QColor(0x10, 0xC0, 0x40), QColor(0x20, 0x40, 0xF0), QColor(0xF0, 0xA0, 0x10)};
const QColor bannerColour(0x30, 0xD0, 0xD0);
const QColor linkColour(0xC0, 0xE0, 0x20);
constexpr char newsLink[] = "https://www.pelmora.invalid/blog";

void putPicture(const support::Nginx& nginx, const std::string& path, const QColor& colour, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    fs::create_directories((nginx.root() / path.substr(1)).parent_path());
    ASSERT_TRUE(picture.save(QString::fromStdString((nginx.root() / path.substr(1)).string()), "PNG"));
}

/// The middle of the pixels that have `colour`, give or take a shade, if there are at least `minimum`.
std::optional<Found> findColour(const QImage& image, const QColor& colour, int minimum)
{
    constexpr int shade = 12;
    long long sumX = 0;
    long long sumY = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) < shade && std::abs(pixel.green() - colour.green()) < shade &&
                std::abs(pixel.blue() - colour.blue()) < shade) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    if (count < minimum)
        return std::nullopt;
    return Found{static_cast<int>(sumX / count), static_cast<int>(sumY / count)};
}

/// Waits until the screen shows `colour` on at least `minimum` pixels.
std::optional<Found> waitForColour(const QColor& colour, int minimum)
{
    std::optional<Found> found;
    if (!support::waitUntil([&] { return (found = findColour(screenshot(), colour, minimum)).has_value(); }))
        return std::nullopt;
    return found;
}

void click(const Found& where)
{
    support::run({"xdotool", "mousemove", std::to_string(where.x), std::to_string(where.y), "click", "1"});
}

/// A slide shown for `durationMs`, by default an hour, so that only the user moves on.
std::string slide(int number, const std::string& text, const std::string& items = {}, int durationMs = 3'600'000)
{
    return R"({"background": ")" + makerUrl("/news/slide" + std::to_string(number) + ".png") + R"(", "text": ")" +
           text + R"(", "duration": ")" + std::to_string(durationMs) + R"(", "items": [)" + items + "]}";
}

/// One fragment of three slides, the second with a button, and one that is only a link.
std::string news()
{
    const std::string button =
        R"({"type": "app-button", "url": "https://www.pelmora.invalid/offer", "text": "Tell Me More"})";
    return R"({"news": [{"id": "6f1c2a0e-1b2c-4d5e-8f90-123456789abc", "title": "Spring", "preview_image_48x48": ")" +
           makerUrl("/news/preview.png") + R"(", "timestamp": 1767000000000, "slides": [)" + slide(0, "Welcome") +
           ", " + slide(1, "Subscriptions", button) + ", " + slide(2, "Goodbye") + "]}, " +
           R"({"id": "7a2d3b1f-2c3d-4e5f-9a01-23456789abcd", "title": "Blog", "preview_image_48x48": ")" +
           makerUrl("/news/link.png") + R"(", "timestamp": 1767000000000, "url": ")" + newsLink + R"("}]})";
}

/// How many points of the ring just outside a preview differ from the window behind it: the outline of an unwatched
/// fragment, or none.
int outlinedPoints(const QImage& image, const Found& preview)
{
    constexpr int points = 64;
    int outlined = 0;
    for (int point = 0; point < points; ++point) {
        const double angle = 2 * M_PI * point / points;
        const auto at = [&](double radius) {
            return image.pixelColor(preview.x + static_cast<int>(radius * std::cos(angle)),
                                    preview.y + static_cast<int>(radius * std::sin(angle)));
        };
        // The preview is 48 pixels across and its outline 2 pixels wide around it.
        const QColor ring = at(26);
        const QColor behind = at(32);
        if (std::abs(ring.red() - behind.red()) + std::abs(ring.green() - behind.green()) +
                std::abs(ring.blue() - behind.blue()) >
            60)
            ++outlined;
    }
    return outlined;
}

class NewsAndMessagesWalk : public ProgramTest
{
protected:
    std::vector<std::pair<std::string, Found>> windowWords() const { return e2e::windowWords(m_window); }
    std::optional<Found> waitForWord(const std::string& word) const { return e2e::waitForWord(m_window, word); }
};

class NewsWalk : public NewsAndMessagesWalk
{
protected:
    NewsWalk()
    {
        putPicture(nginx, "/news/preview.png", previewColour, {96, 96});
        putPicture(nginx, "/news/link.png", linkColour, {96, 96});
        for (int slide = 0; slide < 3; ++slide)
            putPicture(nginx, "/news/slide" + std::to_string(slide) + ".png", slideColours[slide], {360, 560});
        nginx.put(newsPath, news());
        skipOnboarding();
    }

    /// Opens the control panel from the Tools menu and gives where its news preview is.
    std::optional<Found> openControlPanel()
    {
        const std::optional<Found> tools = waitForWord("Tools");
        EXPECT_TRUE(tools) << "no menu bar";
        if (!tools)
            return std::nullopt;
        click(*tools);
        const std::optional<Found> entry = waitForWord("Panel");
        EXPECT_TRUE(entry) << "no control panel entry in the Tools menu";
        if (!entry)
            return std::nullopt;
        click(*entry);
        return waitForColour(previewColour, 500);
    }

    const support::Nginx nginx;
};

/// Makes a script that records the addresses it is given the desktop's web browser, and gives the record.
fs::path recordBrowsing()
{
    const fs::path record = home() / "browsed.txt";
    const fs::path browser = home() / "browser.sh";
    std::ofstream(browser) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record.string() << "'\n";
    fs::permissions(browser, fs::perms::owner_all);
    fs::create_directories(home() / ".local/share/applications");
    std::ofstream(home() / ".local/share/applications/browser.desktop")
        << "[Desktop Entry]\nType=Application\nName=Browser\nExec=" << browser.string() << " %u\n";
    std::ofstream(home() / ".config/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/https=browser.desktop\nx-scheme-handler/http=browser.desktop\n";
    return record;
}

std::string browsed(const fs::path& record)
{
    std::ifstream file(record);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST_F(NewsWalk, theNewsIsAPreviewInTheControlPanelWhoseStoryIsWatchedSlideAfterSlide)
{
    const fs::path record = recordBrowsing();
    start(PELMORA_PROGRAM, feedOptions());
    ASSERT_TRUE(coreLoaded());
    const std::optional<Found> preview = openControlPanel();
    ASSERT_TRUE(preview) << "no news preview";
    EXPECT_GT(outlinedPoints(screenshot(), *preview), 48) << "an unwatched fragment is outlined";

    click(*preview);
    EXPECT_TRUE(waitForColour(slideColours[0], 20000)) << "the story does not begin with its first slide";
    key("Right");
    const std::optional<Found> second = waitForColour(slideColours[1], 20000);
    ASSERT_TRUE(second) << "Right does not move on";
    const std::optional<Found> button = waitForWord("Tell");
    ASSERT_TRUE(button) << "the slide's button is missing";
    click(*button);
    EXPECT_TRUE(support::waitUntil([&] { return browsed(record).find("https://www.pelmora.invalid/offer") == 0; }))
        << "the button did not open its link";
    // A click on the slide, off its button, moves on; after the last the story closes.
    click(*second);
    EXPECT_TRUE(waitForColour(slideColours[2], 20000));
    key("Right");
    EXPECT_TRUE(support::waitUntil([&] { return !findColour(screenshot(), slideColours[2], 20000); }));
    // Watched, it moves behind the unwatched one.
    const std::optional<Found> watched = waitForColour(previewColour, 500);
    ASSERT_TRUE(watched);
    EXPECT_GT(watched->x, preview->x);
    EXPECT_EQ(outlinedPoints(screenshot(), *watched), 0) << "a watched fragment is still outlined";

    // The next run remembers it.
    close();
    start(PELMORA_PROGRAM, feedOptions());
    const std::optional<Found> again = openControlPanel();
    ASSERT_TRUE(again);
    EXPECT_EQ(outlinedPoints(screenshot(), *again), 0);
}

TEST_F(NewsWalk, aSlideMovesOnByItselfOnceItsDurationHasPassed)
{
    nginx.put(newsPath, R"({"news": [{"id": "6f1c2a0e-1b2c-4d5e-8f90-123456789abc", "title": "Spring", )"
                        R"("preview_image_48x48": ")" +
                            makerUrl("/news/preview.png") + R"(", "timestamp": 1767000000000, "slides": [)" +
                            slide(0, "Welcome", {}, 500) + ", " + slide(1, "Subscriptions") + "]}]}");
    start(PELMORA_PROGRAM, feedOptions());
    ASSERT_TRUE(coreLoaded());
    const std::optional<Found> preview = openControlPanel();
    ASSERT_TRUE(preview) << "no news preview";

    click(*preview);
    EXPECT_TRUE(waitForColour(slideColours[1], 20000)) << "the first slide stays past its half second";
}

TEST_F(NewsWalk, aPlainPathGivenForTheNewsIsReadAsTheFileThatItNames)
{
    const fs::path feed = home() / "news feed.json";
    std::ofstream(feed) << news();
    start(PELMORA_PROGRAM, {"--news", feed.string()});
    ASSERT_TRUE(coreLoaded());
    EXPECT_TRUE(openControlPanel()) << "no news read from " << feed;
}

TEST_F(NewsWalk, aStoryThatIsOnlyALinkOpensInTheBrowser)
{
    const fs::path record = recordBrowsing();
    start(PELMORA_PROGRAM, feedOptions());
    ASSERT_TRUE(coreLoaded());
    ASSERT_TRUE(openControlPanel());
    const std::optional<Found> link = waitForColour(linkColour, 500);
    ASSERT_TRUE(link);
    click(*link);
    EXPECT_TRUE(support::waitUntil([&] { return browsed(record).find(newsLink) == 0; })) << "the link did not open";
    EXPECT_FALSE(findColour(screenshot(), slideColours[0], 20000)) << "an empty story opened";
}

std::string message()
{
    return "<feed><message><id>spring</id><title>Springtime Offer</title>"
           "<content>Everything half price</content></message></feed>";
}

TEST_F(NewsAndMessagesWalk, aMessageFromTheMakerArrivesAsANotification)
{
    const support::Nginx nginx;
    nginx.put(messagesPath, message());
    skipOnboarding();
    start(PELMORA_PROGRAM, feedOptions());
    ASSERT_TRUE(coreLoaded());
    // The first fetch comes half a minute after the start.
    EXPECT_TRUE(support::waitUntil(
        [&] {
            const auto log = nginx.accessLog();
            return std::any_of(log.begin(), log.end(),
                               [](const std::string& line) { return line.find(messagesPath) != std::string::npos; });
        },
        std::chrono::seconds(90)));
    EXPECT_TRUE(waitForWord("Springtime")) << "no notification shows the message";
}

/// A message whose texts would fetch pictures from another host and the disk, and draw a box of their own, shows
/// their words and fetches nothing.
TEST_F(NewsAndMessagesWalk, aMessageWithMarkupShowsItsWordsAndFetchesNothing)
{
    const support::Nginx nginx;
    nginx.put(messagesPath,
              "<feed><message><id>markup</id><title><![CDATA[<img src='http://two.test/title-pixel.png'>"
              "<b>Springtime</b> Offer]]></title><content><![CDATA[<img src='http://two.test/msg-pixel.png'>"
              "<img src='file:///usr/share/pixmaps/debian-logo.png'><div style='border: 5px solid red; width: 3000px'>"
              "Session expired</div>]]></content></message></feed>");
    skipOnboarding();
    start(PELMORA_PROGRAM, feedOptions());
    ASSERT_TRUE(coreLoaded());
    ASSERT_TRUE(support::waitUntil(
        [&] {
            const auto log = nginx.accessLog();
            return std::any_of(log.begin(), log.end(),
                               [](const std::string& line) { return line.find(messagesPath) != std::string::npos; });
        },
        std::chrono::seconds(90)));
    ASSERT_TRUE(waitForWord("Springtime")) << "no notification shows the message";
    EXPECT_THAT(nginx.accessLog(), testing::Each(testing::Not(testing::HasSubstr("pixel"))));
}

TEST_F(NewsAndMessagesWalk, aLibraryDatabaseThatCannotBeMadeIsToldAndTheWindowGoesOn)
{
    // The database of the notifications and the news, in the output folder, as a file that nothing may write.
    const fs::path database = outputFolder() / "..app.sqlite";
    fs::create_directories(outputFolder());
    support::writeFile(database, "");
    support::run({"mount", "--bind", database.string(), database.string()});
    support::run({"mount", "-o", "remount,bind,ro", database.string()});
    skipOnboarding();
    start();

    // The message offers another folder, or to go on without notifications and news; its grey text reads badly.
    EXPECT_TRUE(waitForWord("Folder")) << "nothing tells that notifications and news are not kept";
    EXPECT_THAT(m_program->output() + m_program->errors(), testing::HasSubstr("createAppDb"));
    // Return takes the default, "Continue".
    key("Return");
    const auto told = [&] {
        const auto words = windowWords();
        return std::any_of(words.begin(), words.end(),
                           [](const auto& word) { return word.first.find("Folder") != std::string::npos; });
    };
    EXPECT_TRUE(support::waitUntil([&] { return !told(); })) << "the message stays";
    close();
    support::run({"umount", "--lazy", database.string()});
}

std::string advertisement()
{
    return "<f><g><s id='pelmora' os='linux-64'><p><e id='spring' "
           "rate='1'><url>https://www.pelmora.invalid/spring</url>"
           "<text>Springtime</text><bannerurl>" +
           makerUrl("/ads/banner.png") + "</bannerurl></e></p></s></g></f>";
}

TEST_F(NewsAndMessagesWalk, theAdvertisementShowsUnderTheSubscriptionsFromTheThirdRunOn)
{
    {
        // A first run adds a subscription.
        const site::Post post{.id = "7001", .author = "ana", .createTime = 1700000000, .description = "a clip"};
        site::World world;
        world.accounts.push_back({.name = post.author, .posts = {post}});
        const site::StandInSite server(world);
        skipOnboarding();
        start();
        ASSERT_TRUE(coreLoaded());
        type(post.author);
        ASSERT_TRUE(waitForWord("Continue")) << "no suggestions";
        // The first suggestion, then Download.
        key("Down");
        key("Return");
        key("Return");
        ASSERT_TRUE(support::waitUntil([&] { return hasFile(outputFolder(), ".mp4", post.videoSize); }))
            << "the subscription saved nothing";
        // The run goes on past the video, and a window closed before it ends asks whether to quit.
        ASSERT_TRUE(support::waitUntil([&] {
            return m_program->output().find("ec=Subscription&ea=ReceivingFinish") != std::string::npos;
        })) << "the subscription's run did not end";
        close();
    }
    QSettings(QString::fromStdString((home() / ".config/pelmora/Pelmora.conf").string()), QSettings::IniFormat)
        .setValue("Notification/runCount", 2); // The next run is the third.

    const support::Nginx nginx;
    putPicture(nginx, "/ads/banner.png", bannerColour, {468, 60});
    nginx.put(advertisementPath, advertisement());
    start();
    ASSERT_TRUE(coreLoaded());
    if (!corvane::addresses::makerDomainIsSet) {
        // A build without the maker's domain asks nobody for an advertisement, on the third run neither.
        close();
        EXPECT_THAT(nginx.accessLog(), testing::Not(testing::Contains(testing::HasSubstr(advertisementPath))));
        return;
    }
    EXPECT_TRUE(waitForColour(bannerColour, 468 * 60 / 2)) << "no banner";
}

} // namespace
} // namespace e2e
