#include "StoredAccount.h"
#include "ViewsTest.h"

#include <Base/text/Transform.h>

#include <support/Wait.h>
#include <support/qt/PictureHost.h>
#include <support/qt/Qml.h>

#include <optional>

#include <QQuickItem>
#include <QSet>
#include <QTest>
#include <QTextDocument>

namespace views {
namespace {

/// A text of the service that tries every kind of markup, and ends by turning the text after it round. Its picture
/// is named after the field, so that a request tells which field made it.
QString markupIn(const QString& field)
{
    return QString(R"(<img src="http://one.test:8080/%1.png"><a href="http://one.test:8080/%1">link</a><b>%1</b>)"
                   R"(<style>*{color:red}</style>&amp;)"
                   "\u202E3pm.exe")
        .arg(field);
}

/// The fields that the service fills.
const QStringList serviceFields = {"name", "hashtag", "track", "caption", "author", "username", "nickname"};

/// The markup of every field, by the fields' names.
QVariantMap serviceMarkup()
{
    QVariantMap markup;
    for (const QString& field : serviceFields)
        markup[field] = markupIn(field);
    return markup;
}

/// The text items of the window, its popups and what they hold, shown or not.
QList<QQuickItem*> textItems(QQuickView& view)
{
    QSet<QObject*> seen;
    QList<QQuickItem*> found;
    QList<QObject*> pending{view.contentItem()};
    while (!pending.isEmpty()) {
        QObject* const object = pending.takeFirst();
        if (seen.contains(object))
            continue;
        seen.insert(object);
        if (object->inherits("QQuickText"))
            found << qobject_cast<QQuickItem*>(object);
        pending << object->children();
        if (auto* const item = qobject_cast<QQuickItem*>(object))
            for (QQuickItem* const child : item->childItems())
                pending << child;
    }
    return found;
}

/// Fails for each text item that takes a service field's markup as markup, or that shows it among the program's own
/// words without isolating it; adds the fields that are shown as they stand to `shown`.
void expectServiceTextsAsTheyStand(QQuickView& view, const char* where, QSet<QString>& shown)
{
    enum Format
    {
        Plain = Qt::PlainText,
        Rich = Qt::RichText,
        Auto = Qt::AutoText,
        Styled = 4,
    };
    for (QQuickItem* const item : textItems(view)) {
        const QString text = item->property("text").toString();
        const int format = item->property("textFormat").toInt();
        const bool markupTaken = format == Rich || format == Styled || (format == Auto && Qt::mightBeRichText(text));
        const auto fail = [&](const QString& field, const char* fault) {
            ADD_FAILURE() << where << ": the " << field.toStdString() << " is " << fault << " by "
                          << item->objectName().toStdString() << " (" << item->metaObject()->className()
                          << "): " << text.toStdString();
        };
        for (const QString& field : serviceFields) {
            // As the service gave it, or on one line as the real view models give a title
            // (`Base::Transform::lineText`, which drops the turn of the text).
            const QString given = markupIn(field);
            const QString line = Base::Transform::lineText(given);
            if (markupTaken && (text.contains(given) || text.contains(line))) {
                fail(field, "taken as markup");
                continue;
            }
            const auto shownForm = [&](const QString& raw) {
                return markupTaken ? QString(raw).toHtmlEscaped().replace("&quot;", "\"") : raw;
            };
            const QString form = text.contains(shownForm(given)) ? shownForm(given) : shownForm(line);
            if (!text.contains(form))
                continue;
            shown << field;
            if (text != form && !text.contains(QChar(0x2068) + form + QChar(0x2069)))
                fail(field, "not isolated from the words around it");
        }
    }
}

TEST_F(ViewsTest, WhatTheServiceWritesIsShownAsItStandsInEveryViewAndFetchesNothing)
{
    const support::PictureHost pictures;
    const QVariantMap markup = serviceMarkup();
    // The signed-in user, as the service named them, and a stack of each kind with one tile.
    std::optional<StoredAccount> signedIn;
    show([&] { signedIn.emplace(markup["username"].toString(), ""); });
    stage("addMarkedStacks", markup);
    ASSERT_TRUE(support::waitUntil([&] { return login->state() == AuthState::LoggedInState; }));
    settle();
    QSet<QString> shown;
    expectServiceTextsAsTheyStand(view, "the stacks", shown);

    // A tile's caption on hover, and the author in its menu's submenu.
    QQuickItem* const tile = topmost("mediaItem");
    ASSERT_TRUE(tile);
    QTest::mouseMove(&view, tile->mapToScene(tile->boundingRect().center()).toPoint());
    settle();
    expectServiceTextsAsTheyStand(view, "a tile under the pointer", shown);
    QTest::mouseMove(&view, QPoint(5, view.height() - 5));
    for (int step = 0; step < 20 && focusedName() != "mediaItem"; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "mediaItem");
    key(Qt::Key_Menu);
    key(Qt::Key_Up);
    key(Qt::Key_Right);
    ASSERT_TRUE(item("authorFeedEntry")) << "the submenu with the author is not open";
    shoot("service-markup-menu");
    expectServiceTextsAsTheyStand(view, "a tile's menu", shown);
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);

    click("stackDetails");
    ASSERT_TRUE(item("details"));
    shoot("service-markup-details");
    expectServiceTextsAsTheyStand(view, "the details", shown);
    key(Qt::Key_Escape);
    ASSERT_TRUE(support::waitUntil([&] { return item("mediaStacksList") != nullptr; }));

    // The preview of a single post.
    singleStack()->setProperty("state", SingleMediaStack::InfoReceivingState);
    ASSERT_TRUE(support::waitUntil([&] { return item("singleMediaPreview") != nullptr; }));
    addSinglePost({{"caption", markup["caption"]}, {"author", markup["author"]}});
    singleStack()->setProperty("state", SingleMediaStack::DoneState);
    settle();
    shoot("service-markup-preview");
    expectServiceTextsAsTheyStand(view, "the single post's preview", shown);
    key(Qt::Key_Escape);

    click("controlPanelButton");
    ASSERT_TRUE(item("controlPanelView"));
    expectServiceTextsAsTheyStand(view, "the control panel", shown);
    key(Qt::Key_Escape);
    key(Qt::Key_Comma, Qt::ControlModifier);
    click("settingsTabAuthorization");
    expectServiceTextsAsTheyStand(view, "the account settings", shown);
    key(Qt::Key_Escape);
    ASSERT_TRUE(support::waitUntil([&] { return !item("settings"); }));

    // Suggestions under the search field.
    click("searchQuery");
    type("da");
    stage("suggest",
          QVariantList{QVariantMap{{"type", 1}, {"title", markup["nickname"]}, {"avatar", ""}, {"mediaCount", 3}}});
    settle();
    ASSERT_TRUE(item("suggestions"));
    shoot("service-markup-suggestions");
    expectServiceTextsAsTheyStand(view, "the suggestions", shown);

    EXPECT_THAT(QStringList(shown.begin(), shown.end()), testing::UnorderedElementsAreArray(serviceFields))
        << "some fields were not seen in any view";

    // A picture that the window is meant to fetch comes after any that the views asked for: once it has come,
    // nothing else may have.
    const auto control = support::createQmlFile(*view.engine(), QUrl("qrc:/qml/standins/RichText.qml"),
                                                {{"text", R"(<img src="http://one.test:8080/control.png">)"}});
    qobject_cast<QQuickItem*>(control.get())->setParentItem(view.contentItem());
    ASSERT_TRUE(support::waitUntil([&] { return pictures.targets().contains("/control.png"); }));
    EXPECT_EQ(pictures.targets(), QStringList{"/control.png"});
}

} // namespace
} // namespace views
