#include "ViewsTest.h"

#include <Notification/Center.h>

#include <support/StalledMount.h>
#include <support/Wait.h>

#include <optional>

#include <QAccessible>
#include <QMetaEnum>
#include <QQuickItem>

namespace views {
namespace {

TEST_F(ViewsTest, OpensAt800By540WithTheFocusInTheSearchField)
{
    showOverTheCore();
    awaitLibrary();
    EXPECT_EQ(view.size(), QSize(800, 540));
    ASSERT_TRUE(item("placeholder"));
    EXPECT_EQ(focusedName(), "searchQuery");
    shoot("placeholder");

    // The window stays usable when it is made smaller or larger.
    resizeTo({1280, 800});
    shoot("placeholder-large");
}

TEST_F(ViewsTest, OnboardingHasNextAndSkipAndEscapeCloses)
{
    showOverTheCore({}, Run::First);
    ASSERT_TRUE(item("onboarding"));
    EXPECT_EQ(main->state(), Main::InitState) << "the library opened before the onboarding was over";
    EXPECT_EQ(focusedName(), "onboardingNext");
    EXPECT_TRUE(item("onboardingNext")->property("ringShown").toBool()) << "Next shows no ring";
    EXPECT_TRUE(item("onboardingSkip"));
    shoot("onboarding-1");

    key(Qt::Key_Return);
    EXPECT_EQ(item("onboarding")->property("currentStep").toInt(), 1);
    // The dots say the page in words, and the button that keeps the keyboard tells the change.
    QAccessible::setActive(true);
    const QStringList said = accessibleTexts(QAccessible::queryAccessibleInterface(&view));
    EXPECT_TRUE(said.contains("Page 2 of 4")) << said.join('|').toStdString();
    EXPECT_EQ(accessibleDescription("onboardingNext"), "Page 2 of 4");
    click("onboardingNext");
    click("onboardingNext");
    EXPECT_EQ(item("onboarding")->property("currentStep").toInt(), 3);
    EXPECT_FALSE(item("onboardingSkip")) << "The last step has no Skip";
    shoot("onboarding-4");

    // Its end loads the library, which shows as the placeholder of an empty one.
    key(Qt::Key_Escape);
    EXPECT_FALSE(main->showOnboarding());
    ASSERT_TRUE(support::waitUntil([&] { return item("placeholder") != nullptr; }));
    EXPECT_EQ(main->state(), Main::DoneState);
    EXPECT_EQ(focusedName(), "searchQuery");
}

// Each page of the onboarding as a screen reader reads it, with its title, its text and where it stands.
TEST_F(ViewsTest, EachOnboardingPageIsReadWithItsControlsNamedAndOneFocused)
{
    showOverTheCore({}, Run::First);
    for (int page = 0; page < 4; ++page) {
        ASSERT_EQ(item("onboarding")->property("currentStep").toInt(), page);
        settle();
        const QString where = QString("Page %1 of 4").arg(page + 1);
        expectScreenReaderReads(view, QString("onboarding-%1").arg(page + 1),
                                {item("onboardingTitle")->property("text").toString(), where});
        key(Qt::Key_Return);
    }
}

TEST_F(ViewsTest, EachOnboardingPageFitsTheWindowAndNoPopUpCoversIt)
{
    showOverTheCore({}, Run::First);
    Notification::Center::instance()->pushNotification({.title = "Update ready", .description = "Version 27"});
    settle();
    for (const QSize size : {QSize(800, 540), QSize(720, 450)}) {
        resizeTo(size);
        for (int page = 0; page < 4; ++page) {
            const QString place = QString("page %1 at %2x%3").arg(page + 1).arg(size.width()).arg(size.height());
            ASSERT_EQ(item("onboarding")->property("currentStep").toInt(), page) << place.toStdString();
            const QRectF window(QPointF(0, 30), QSizeF(view.size()) - QSizeF(0, 30));
            for (const char* name : {"onboardingPicture", "onboardingTitle", "onboardingText", "onboardingNext"}) {
                const QQuickItem* const part = item(name);
                ASSERT_TRUE(part) << name;
                const QRectF rect = part->mapRectToScene(part->boundingRect());
                EXPECT_TRUE(window.contains(rect)) << name << " is cut off on " << place.toStdString();
                if (QQuickItem* const popUps = item("notificationPopUps")) {
                    EXPECT_FALSE(!popUps->childrenRect().isEmpty() &&
                                 rect.intersects(popUps->mapRectToScene(popUps->childrenRect())))
                        << "a pop-up covers " << name << " on " << place.toStdString();
                }
            }
            shoot("onboarding-fits-" + QString(place).replace(' ', '-'));
            if (page < 3)
                key(Qt::Key_Right);
        }
        for (int page = 0; page < 3; ++page)
            key(Qt::Key_Left);
    }
    Notification::Center::instance()->clearNotifications();
}

// The output folder lies on a share that has stopped answering, where the core's load waits: the window says that it
// is loading until the share has gone, and with it every wait for it.
TEST_F(ViewsTest, ShowsALoadingTextUntilTheCoreIsLoaded)
{
    std::optional<support::StalledMount> share;
    share.emplace(outputFolder().parent_path(), outputFolder().filename().string(), 1);
    share->holdStatus();
    ASSERT_TRUE(share->returnsWhileLooksAreHeld([&] {
        showOverTheCore();
        EXPECT_TRUE(support::waitUntil([&] { return share->heldLooks() > 0; })) << "the folder was never looked at";
        ASSERT_TRUE(item("loadingText"));
        EXPECT_EQ(item("loadingText")->property("text").toString(), "Loading data...");
        EXPECT_EQ(main->state(), Main::LoadingState);
        shoot("loading");
    })) << "the window's thread waited for the share";
    share.reset();
    EXPECT_TRUE(support::waitUntil([&] { return !main->loading(); }));
    settle();
    EXPECT_FALSE(item("loadingText")) << QMetaEnum::fromType<Main::State>().valueToKey(main->state());
}

} // namespace
} // namespace views
