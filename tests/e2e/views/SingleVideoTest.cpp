#include "ViewsTest.h"

#include <support/Wait.h>
#include <support/site/StandInSite.h>

#include <QTest>

namespace views {
namespace {

TEST_F(ViewsTest, CtrlDOpensTheSingleVideoInputAndReturnDownloads)
{
    const support::site::StandInSite site;
    showOverTheCore();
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

TEST_F(ViewsTest, SingleVideoPreviewFollowsTheDownloadAndItsCloseCancelsIt)
{
    show();
    singleStack()->setProperty("state", SingleMediaStack::InfoReceivingState);
    ASSERT_TRUE(support::waitUntil([&] { return item("singleMediaPreview") != nullptr; }));
    settle();
    shoot("preview-info");
    addSinglePost({{"caption", "Sunset over the bay #travel"}, {"author", "dance.crew"}});
    singleStack()->setProperty("state", SingleMediaStack::DoneState);
    settle();
    EXPECT_TRUE(item("previewShowInFolder"));
    shoot("preview-done");

    // The stack words its error for the window.
    singleStack()->setProperty("error", SingleMediaStack::PhotoPostReceivedError);
    singleStack()->setProperty("errorTitle", "Oops! It's a photo post.");
    singleStack()->setProperty("errorDescription", "Paste a link to a video post.");
    singleStack()->setProperty("state", SingleMediaStack::ErrorState);
    settle();
    EXPECT_EQ(item("previewErrorTitle")->property("text").toString(), "Oops! It's a photo post.");
    EXPECT_EQ(item("previewErrorText")->property("text").toString(), "Paste a link to a video post.");
    shoot("preview-error");

    key(Qt::Key_Escape);
    EXPECT_TRUE(support::waitUntil([&] { return calls().contains("cancelDownload"); }));
}

} // namespace
} // namespace views
