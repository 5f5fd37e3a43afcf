#include "ProgramTest.h"
#include "WindowText.h"

#include <support/Wait.h>
#include <support/qt/PictureHost.h>
#include <support/qt/Printers.h>
#include <support/site/StandInSite.h>

namespace e2e {
namespace {

namespace site = support::site;

TEST_F(ProgramTest, aCaptionThatHoldsMarkupIsShownAsItStandsAndTheWindowAsksNoHostForWhatItNames)
{
    // A picture that tells its host who saw it, a link, and a large red word.
    const site::Post post{.id = "7004",
                          .author = "ana",
                          .createTime = 1700000000,
                          .description =
                              R"(<img src="http://one.test:8080/caption.png"><a href="http://one.test:8080/">)"
                              R"(click me</a> <font size=7 color=red>BIG</font>)"};
    site::World world;
    world.accounts.push_back({.name = post.author, .posts = {post}});
    const site::StandInSite server(world);
    const support::PictureHost pictures;

    skipOnboarding();
    start();
    ASSERT_TRUE(coreLoaded());
    downloadByLink(post.link());

    // The preview shows the caption from the first answer on, and the file comes after it.
    EXPECT_TRUE(support::waitUntil([&] { return hasFile(outputFolder(), ".mp4", post.videoSize); }))
        << "the video is not on disk";
    EXPECT_TRUE(waitForWord(m_window, "<font")) << "the caption is not shown as it stands";
    shoot("caption-markup");
    EXPECT_THAT(pictures.targets(), testing::IsEmpty());
}

} // namespace
} // namespace e2e
