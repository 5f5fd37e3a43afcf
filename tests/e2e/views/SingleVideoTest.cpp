#include "ViewsTest.h"

#include <Dravelin/stacks/MediaStackListViewModel.h>

#include <support/Wait.h>
#include <support/site/StandInSite.h>

#include <QTest>

namespace views {
namespace {

TEST_F(ViewsTest, CtrlDOpensTheSingleVideoInputAndReturnDownloads)
{
    const support::site::StandInSite site;
    showOverTheCore();
    awaitLibrary();
    key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(item("singleMediaQuery"));
    EXPECT_EQ(focusedName(), "singleMediaLink");

    type("not a link");
    ASSERT_TRUE(item("singleMediaError"));
    EXPECT_EQ(accessibleDescription("singleMediaLink"), item("singleMediaError")->property("text"));
    EXPECT_FALSE(item("singleMediaDownload")->isEnabled());
    shoot("single-video-input-error");

    QTest::keySequence(&view, QKeySequence::SelectAll);
    type("https://www.tiktok.com/@dance.crew/video/7301234567890123456");
    EXPECT_FALSE(item("singleMediaError"));
    shoot("single-video-input");
    key(Qt::Key_Return);
    EXPECT_TRUE(support::waitUntil([&] { return !item("singleMediaQuery"); }));
    // The core asks the service for the post of the link.
    EXPECT_TRUE(support::waitUntil([&] {
        return !site.requests("www.tiktok.com/@dance.crew/video/7301234567890123456").empty();
    })) << "the post was never asked for";
}

// The preview follows the real core's download of a post of the stand-in site, then a photo post's refusal in the
// stack's own words, and Escape closes it.
TEST_F(ViewsTest, SingleVideoPreviewFollowsTheDownloadAndTellsAPhotoPost)
{
    const support::site::Post video{.id = "7001", .author = "dance.crew", .description = "Sunset over the bay #travel"};
    const support::site::Post photos{.id = "7002", .author = "dance.crew", .photoCount = 2};
    support::site::World world;
    world.accounts.push_back({.name = "dance.crew", .posts = {photos, video}});
    const support::site::StandInSite site(world);
    showOverTheCore();
    awaitLibrary();
    const SingleMediaStack& single = *main->stackListViewModel()->singleMediaStackViewModel();

    main->addBySingleMediaUrl(QString::fromStdString(video.link()));
    ASSERT_TRUE(support::waitUntil([&] { return item("singleMediaPreview") != nullptr; }));
    ASSERT_TRUE(support::waitUntil([&] { return single.state() == SingleMediaStack::DoneState; }));
    settle();
    EXPECT_TRUE(item("previewShowInFolder"));
    shoot("preview-done");

    // The stack words its error for the window.
    main->addBySingleMediaUrl(QString::fromStdString(photos.link()));
    ASSERT_TRUE(support::waitUntil([&] { return single.state() == SingleMediaStack::ErrorState; }));
    settle();
    EXPECT_EQ(item("previewErrorTitle")->property("text").toString(), single.errorTitle());
    EXPECT_EQ(item("previewErrorTitle")->property("text").toString(), "Oops! It's a photo post.");
    EXPECT_EQ(item("previewErrorText")->property("text").toString(), single.errorDescription());
    shoot("preview-error");

    key(Qt::Key_Escape);
    EXPECT_TRUE(support::waitUntil([&] { return !item("singleMediaPreview"); }));
}

// A download under way, which the stand-in's stack holds there, is cancelled as its preview closes.
TEST_F(ViewsTest, SingleVideoPreviewsCloseCancelsTheDownload)
{
    show();
    singleStack()->setProperty("state", SingleMediaStack::InfoReceivingState);
    ASSERT_TRUE(support::waitUntil([&] { return item("singleMediaPreview") != nullptr; }));
    settle();
    shoot("preview-info");
    key(Qt::Key_Escape);
    EXPECT_TRUE(support::waitUntil([&] { return calls().contains("cancelDownload"); }));
}

} // namespace
} // namespace views
