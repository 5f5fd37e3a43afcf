#include "CenterTest.h"

#include <Gui/qml/ImageLoader.h>
#include <Gui/qml/MetaTypeInit.h>

#include <Feedback/messages/MessageFeedReader.h>

#include <support/CapturedLog.h>
#include <support/Files.h>
#include <support/Nginx.h>
#include <support/feedback/Browser.h>
#include <support/qt/Contrast.h>
#include <support/qt/PictureBodies.h>
#include <support/qt/Qml.h>
#include <support/qt/QtWarnings.h>

#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

namespace {

/// A window with the full list on the left and the pop-ups on the right. No test may cause a QML warning.
class ViewsTest : public CenterTest
{
protected:
    ViewsTest()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        for (const char* path : {Base::Qml::importPath, Gui::Qml::importPath, Notification::importPath})
            engine.addImportPath(path);
    }

    ~ViewsTest() override { EXPECT_THAT(warnings.all(), testing::IsEmpty()); }

    void show()
    {
        root = support::createQml(engine, R"(
            import QtQuick
            import corvane.notification 1.0
            Window {
                width: 760; height: 600; visible: true
                FullList { objectName: "full"; x: 20; y: 20; height: 3000 }
                List { objectName: "popUps"; x: 395; anchors { bottom: parent.bottom; margins: 20 } }
                function say(text) { Center.pushShortTermNotification(text, NotificationType.Error) }
            })");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window(), static_cast<int>(support::patience.count())));
    }

    QQuickWindow* window() const { return qobject_cast<QQuickWindow*>(root.get()); }

    /// The visible items of that name in the list "full" or "popUps".
    QList<QQuickItem*> itemsIn(const QString& list, const QString& name) const
    {
        window()->grabWindow(); // Lays the items out.
        QList<QQuickItem*> found;
        QList<QQuickItem*> pending{root->findChild<QQuickItem*>(list)};
        while (!pending.isEmpty()) {
            QQuickItem* const item = pending.takeFirst();
            if (item->isVisible() && item->objectName() == name)
                found << item;
            pending << item->childItems();
        }
        return found;
    }

    void click(const QString& list, const QString& name) const
    {
        const QQuickItem* const item = itemsIn(list, name).value(0);
        ASSERT_TRUE(item) << name.toStdString();
        QTest::mouseClick(window(), Qt::LeftButton, {}, item->mapToScene(item->boundingRect().center()).toPoint());
    }

    const support::QtWarnings warnings;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
    int clicks = 0;
};

TEST_F(ViewsTest, ShowsEveryTypeAndHighlight)
{
    // The last type is one that a later version might have stored.
    for (int type = 0; type <= Notification::NotificationType::AI + 1; ++type) {
        Data data = titled(QString("Notification of type %1 &amp; more").arg(type));
        data.type = static_cast<Notification::Type>(type);
        data.highlight = static_cast<Notification::NotificationHighlight::Highlight>(type % 3);
        data.timestamp -= (10 - type) * 3600 + 60;
        if (type % 4 != 0)
            data.firstAction = button("Show in folder", clicks, true);
        if (type >= 9) {
            data.description = "The videos of <b>@someone</b> are on your disk, and new ones will follow.";
            data.secondAction = button("Later", clicks, true);
        }
        center().pushNotification(std::move(data));
    }
    show();

    EXPECT_EQ(itemsIn("full", "title").size(), 11);
    EXPECT_EQ(itemsIn("popUps", "title").size(), 2);
    EXPECT_EQ(itemsIn("popUps", "age").size(), 0);
    EXPECT_EQ(itemsIn("full", "age").at(1)->property("text"), "1 h ago");
}

TEST_F(ViewsTest, ClosingAPopUpKeepsItsEntryAndRemovingThatEndsIt)
{
    center().pushNotification(titled("one"));
    show();

    click("popUps", "closeButton");
    ASSERT_TRUE(support::waitUntil([] { return popUps().isEmpty(); }));
    EXPECT_EQ(fullList(), "one");
    click("full", "closeButton");
    EXPECT_TRUE(support::waitUntil([] { return fullList().isEmpty(); }));
}

TEST_F(ViewsTest, EveryClosedPopUpLeavesWhateverHappensMeanwhile)
{
    center().pushNotification(titled("before the window"));
    newest().close();
    show();
    for (const QString title : {"hidden", "a", "b"})
        center().pushNotification(titled(title), title);
    support::evaluate(*root, "say('brief')");
    EXPECT_EQ(newest().type(), Notification::NotificationType::Error);

    newest().close();
    for (const QString key : {"hidden", "a", "b"})
        center().closeNotification(key);
    center().pushNotification(titled("stays"));

    EXPECT_TRUE(support::waitUntil([] { return popUps() == "stays"; })) << popUps().toStdString();
    center().clearNotifications();
    EXPECT_TRUE(itemsIn("popUps", "title").isEmpty());
}

TEST_F(ViewsTest, WithoutABodyOnlyTheFirstButtonShows)
{
    Data data = titled("short");
    int otherClicks = 0;
    data.firstAction = button("First", clicks, true);
    data.secondAction = button("Second", otherClicks, true);
    center().pushNotification(std::move(data));
    show();

    EXPECT_TRUE(itemsIn("popUps", "secondAction").isEmpty());
    click("popUps", "titleButton");
    EXPECT_TRUE(support::waitUntil([] { return popUps().isEmpty(); }));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ViewsTest, PicturesAndButtonsUnderTheTitleCanBeClicked)
{
    const QString picture = (support::makeTemporaryFolder() / "picture.png").c_str();
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(picture);
    Data data = titled("pictures");
    for (const char* caption : {"Caption", ""})
        data.thumbnails.emplaceBack("file:" + picture, caption, button("", clicks, false));
    data.secondAction = button("Second", clicks, false);
    center().pushNotification(std::move(data));
    show();

    const auto thumbnails = itemsIn("popUps", "thumbnail");
    ASSERT_EQ(thumbnails.size(), 2);
    EXPECT_EQ(thumbnails[0]->y(), thumbnails[1]->y());
    click("popUps", "thumbnail");
    click("popUps", "secondAction");
    EXPECT_TRUE(support::waitUntil([&] { return clicks == 2; }));
}

// A message's pictures come through the one reader of pictures: one whose body never ends and one far larger than a
// picture are each refused at the bound and told in the log, and the message shows without them.
TEST_F(ViewsTest, AMessagesPictureWithABodyBeyondAnyPictureIsRefusedAtTheBound)
{
    using support::PictureBodies;
    const support::CapturedLog log;
    const PictureBodies bodies;
    Data data = titled("pictures");
    for (const PictureBodies::Body body : {PictureBodies::Endless, PictureBodies::Huge})
        data.thumbnails.emplaceBack(PictureBodies::network(body).toString(), "", button("", clicks, false));
    center().pushNotification(std::move(data));
    show();

    ASSERT_EQ(itemsIn("popUps", "thumbnail").size(), 2);
    for (const PictureBodies::Body body : {PictureBodies::Endless, PictureBodies::Huge}) {
        const std::string refusal = "the picture at " + PictureBodies::network(body).toString().toStdString() +
                                    " is not loaded: it is larger than 32 MiB";
        EXPECT_TRUE(support::waitUntil([&] { return log.count(refusal) > 0; })) << refusal;
    }
    EXPECT_LE(bodies.mostSent(), 2 * Gui::Qml::largestPicture);
}

/// A message of the maker's feed, with markup that would fetch pictures and draw a box of its own, shows only
/// its few tags: nothing is fetched, and its link opens in the browser on a click.
TEST_F(ViewsTest, AFeedMessageShowsItsFewTagsAndOpensItsLinkInTheBrowser)
{
    const support::Nginx logger;
    QImage(1, 1, QImage::Format_RGB32).save(QString::fromStdString((logger.root() / "sentinel.png").string()));
    const support::Browser browser;
    const QString markup = "<![CDATA[<a href='https://one.test/offer'>Read more</a> <img src='http://one.test/msg.png'>"
                           "<div style='width:2000px;background:url(http://one.test/style.png)'>Type your password"
                           "</div><table><tr><td>cell</td></tr></table>]]>";
    const QList<Feedback::Message> messages =
        Feedback::MessageFeedReader({"2.0", "linux-64", "DE", 1}, QDateTime::currentDateTime())
            .read(("<feed><message><id>m</id><title><![CDATA[<img src='http://one.test/title.png'><b>News</b>]]>"
                   "</title><content>" +
                   markup + "</content></message></feed>")
                      .toUtf8());
    ASSERT_EQ(messages.size(), 1);
    center().pushMessage(messages.front());
    show();

    QQuickItem* const description = itemsIn("popUps", "description").value(0);
    ASSERT_TRUE(description);
    EXPECT_LE(description->width(), 345) << "the text stays inside its card";
    // A picture asked for after the card was laid out comes after whatever the card asked for.
    auto* const sentinel = qobject_cast<QQuickItem*>(
        support::createQml(engine, "import QtQuick\nImage { source: 'http://one.test/sentinel.png' }").release());
    ASSERT_TRUE(support::waitUntil([&] { return logger.accessLog().size() == 1; }));
    EXPECT_THAT(logger.accessLog(), testing::ElementsAre(testing::HasSubstr("sentinel.png")));
    delete sentinel;

    QTest::mouseClick(window(), Qt::LeftButton, {},
                      description->mapToScene(QPointF(8, description->height() / 4)).toPoint());
    EXPECT_TRUE(support::waitUntil([&] { return !browser.opened().empty(); }));
    EXPECT_THAT(browser.opened(), testing::ElementsAre("https://one.test/offer"));
}

/// A link in a card's text opens only where the card is a message of the maker's feed, and then only as the one
/// opener of links allows: a web page over HTTPS. A stored message may hold any link, as its text is not read again.
TEST_F(ViewsTest, ACardsLinkOpensOnlyAsAWebPageOfAFeedMessage)
{
    const support::Browser browser({"http", "https", "file", "javascript", "smb", "qrc", ""});
    const QString https = "https://one.test/offer";
    const QString links[] = {"file:///etc/passwd",    "/etc/passwd",          "javascript:alert(1)",
                             "http://one.test/offer", "smb://one.test/share", https};
    show();
    for (const auto type : {Notification::NotificationType::Web, Notification::NotificationType::Information}) {
        Data data = titled("<a href='" + https + "'>Title</a>");
        data.type = type;
        data.description = "<a href='" + https + "'>Read more</a>";
        center().pushNotification(std::move(data));
        for (const char* text : {"title", "description"}) {
            QQuickItem* const item = itemsIn("popUps", text).value(0);
            ASSERT_TRUE(item) << text;
            for (const QString& link : links)
                ASSERT_TRUE(QMetaObject::invokeMethod(item, "linkActivated", Q_ARG(QString, link)));
        }
        center().clearNotifications();
    }
    EXPECT_THAT(browser.opened(), testing::ElementsAre(https.toStdString(), https.toStdString()));
}

/// The window under a high-contrast style of the desktop that is installed, as its users set it before the start.
class UnderAHighContrastStyle : public ViewsTest, public testing::WithParamInterface<const char*>
{
protected:
    UnderAHighContrastStyle()
    {
        qputenv("QT_STYLE_OVERRIDE", GetParam());
        QStyle* const style = QStyleFactory::create(GetParam());
        EXPECT_TRUE(style) << GetParam() << " is not installed";
        if (style)
            QApplication::setStyle(style);
    }
};

// A type's own hue may be lost on the desktop's ground: the picture that tells it stands out from its badge by 3:1, as
// a picture that tells a thing must.
TEST_P(UnderAHighContrastStyle, ThePictureOfEveryTypeStandsOutFromItsBadge)
{
    show();
    // A few cards at a time, which the window holds.
    constexpr int typesAtOnce = 4;
    int pictures = 0;
    for (int first = 0; first <= Notification::NotificationType::AI; first += typesAtOnce) {
        center().clearNotifications();
        for (int type = first; type < first + typesAtOnce && type <= Notification::NotificationType::AI; ++type) {
            Data data = titled(QString("Notification of type %1").arg(type));
            data.type = static_cast<Notification::Type>(type);
            center().pushNotification(std::move(data));
        }
        QList<QQuickItem*> badges;
        for (QQuickItem* const part : itemsIn("full", "")) {
            if (QString(part->metaObject()->className()).startsWith("CardIcon"))
                badges << part;
        }
        // The new cards fade in.
        const auto opaque = [](const QQuickItem* item) {
            for (; item; item = item->parentItem())
                if (item->opacity() < 1)
                    return false;
            return true;
        };
        ASSERT_TRUE(support::waitUntil([&] { return std::ranges::all_of(badges, opaque); }));
        const QImage shot = window()->grabWindow();
        for (QQuickItem* const badge : badges) {
            ++pictures;
            // The badge's ground, between its edge and the picture.
            const QRect drawn = support::drawnRect(*badge);
            constexpr int inside = 3;
            const QColor ground = shot.pixelColor(drawn.center().x(), drawn.top() + inside);
            const QColor ink = support::inkIn(shot, support::drawnRect(*badge->childItems().at(0)), ground);
            EXPECT_GE(support::contrast(ink, ground), 3.0)
                << "type " << badge->property("type").toInt() << ": " << ink.name().toStdString() << " on "
                << ground.name().toStdString();
        }
    }
    EXPECT_EQ(pictures, Notification::NotificationType::AI + 1);
}

INSTANTIATE_TEST_SUITE_P(Styles, UnderAHighContrastStyle,
                         testing::Values("Adwaita-HighContrast", "Adwaita-HighContrastInverse"),
                         [](const testing::TestParamInfo<const char*>& style) {
                             return QString(style.param).remove('-').toStdString();
                         });

} // namespace
