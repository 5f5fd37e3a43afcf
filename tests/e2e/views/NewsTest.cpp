#include "StoredAccount.h"
#include "ViewsTest.h"

#include <Gui/qml/PaintedImage.h>

#include <support/CapturedLog.h>
#include <support/Wait.h>
#include <support/qt/Contrast.h>
#include <support/qt/PictureBodies.h>
#include <support/qt/Qml.h>

#include <optional>

#include <QAccessible>
#include <QQuickItem>

namespace views {
namespace {

using support::contrast;

TEST_F(ViewsTest, TheNewsViewerFitsTheSmallestWindowNamesItsStopsAndKeepsItsTextReadableWhenThePictureFails)
{
    show();
    stage("addSomeStacks");
    resizeTo({720, 450});
    click("controlPanelButton");
    auto* const viewer = view.contentItem()->findChild<QObject*>("storyViewer");
    ASSERT_TRUE(viewer);
    showNews(viewer, "");
    settle();
    shoot("news-viewer-picture-failed");

    auto* const content = viewer->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(content);
    const QRectF place = content->mapRectToScene(content->boundingRect());
    EXPECT_TRUE(QRectF(QPointF(), view.size()).contains(place))
        << "at " << place.x() << "," << place.y() << " of " << place.width() << "x" << place.height();

    // Each stop of Tab inside it says what it is, and Tab comes round inside it.
    std::vector<std::string> names;
    for (int stop = 0; stop < 3; ++stop) {
        key(Qt::Key_Tab);
        ASSERT_TRUE(focusIsIn("storyViewerContent")) << "Tab left the viewer at stop " << stop;
        QAccessible::setActive(true);
        QAccessibleInterface* const focused = QAccessible::queryAccessibleInterface(view.activeFocusItem());
        ASSERT_TRUE(focused);
        names.push_back(focused->text(QAccessible::Name).toStdString());
    }
    EXPECT_THAT(names, testing::IsSupersetOf({"Close", "Tell Me More"}));
    EXPECT_THAT(names, testing::Not(testing::Contains("")));

    // The slide's text against the ground it is drawn on, just right of its last letter.
    auto* const text = item("storySlideText");
    ASSERT_TRUE(text);
    const QImage shown = view.grabWindow();
    const QPointF beside = text->mapToScene({text->property("contentWidth").toReal() + 8, 4});
    const QColor ground = shown.pixelColor(beside.toPoint() * shown.devicePixelRatio());
    EXPECT_GE(contrast(text->property("color").value<QColor>(), ground), 4.5) << ground.name().toStdString();
    key(Qt::Key_Escape);
    EXPECT_FALSE(viewer->property("opened").toBool());
}

// Every picture of the views passes the one reader with the bounds of a picture: the signed-in user's avatar, a
// suggestion's avatar and a story's slide from the network, a post's cover and an account's saved avatar from the disk,
// each with a body that never ends or one far larger than any picture. Each is refused at the bound, told in the log,
// and the window goes on.
TEST_F(ViewsTest, EveryPictureOfTheViewsIsRefusedPastTheBoundsOfAPicture)
{
    using support::PictureBodies;
    const support::CapturedLog log;
    const PictureBodies bodies;
    const QUrl endlessFile = bodies.file(PictureBodies::Endless);
    const QUrl hugeFile = bodies.file(PictureBodies::Huge);
    allowedWarnings = {"Cannot load " + endlessFile.toString().toStdString(),
                       "Cannot load " + hugeFile.toString().toStdString()};
    std::optional<StoredAccount> signedIn;
    show([&] { signedIn.emplace("me", PictureBodies::network(PictureBodies::Huge).toString()); });
    stage("addStack",
          QVariantMap{{"title", "covers"}, {"stackType", StackType::User}, {"profilePic", hugeFile.toString()}},
          QVariantList{QVariantMap{{"caption", "Clip"}, {"author", "covers"}, {"cover", endlessFile.toLocalFile()}}});
    ASSERT_TRUE(support::waitUntil([&] { return login->state() == AuthState::LoggedInState; }));
    settle();
    click("searchQuery");
    type("da");
    stage("suggest", QVariantList{QVariantMap{{"type", 1},
                                              {"title", "cats"},
                                              {"avatar", PictureBodies::network(PictureBodies::Endless).toString()},
                                              {"mediaCount", 3}}});
    settle();
    ASSERT_TRUE(item("suggestions"));
    key(Qt::Key_Escape);
    click("controlPanelButton");
    auto* const viewer = view.contentItem()->findChild<QObject*>("storyViewer");
    ASSERT_TRUE(viewer);
    showNews(viewer, "https://one.test/story/endless.png");

    const std::string refused = "it is larger than 32 MiB";
    const std::string pictures[] = {
        "the picture " + hugeFile.path().toStdString() + " is not read: " + refused,
        "the picture " + endlessFile.path().toStdString() + " is not read: " + refused,
        "the picture at " + PictureBodies::network(PictureBodies::Huge).toString().toStdString() +
            " is not loaded: " + refused,
        "the picture at " + PictureBodies::network(PictureBodies::Endless).toString().toStdString() +
            " is not loaded: " + refused,
        "the picture at https://one.test/story/endless.png is not loaded: " + refused,
    };
    for (const std::string& picture : pictures)
        EXPECT_TRUE(support::waitUntil([&] { return log.count(picture) > 0; })) << picture << "\n" << log.text();
    auto* const background = item("storyBackground");
    ASSERT_TRUE(background);
    EXPECT_TRUE(
        support::waitUntil([&] { return background->property("status").toInt() == Gui::Qml::PaintedImage::Error; }));
}

} // namespace
} // namespace views
