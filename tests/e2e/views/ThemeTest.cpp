#include "ViewsTest.h"

#include <Gui/qml/PaintedImage.h>

#include <support/Wait.h>
#include <support/qt/BusService.h>
#include <support/qt/Contrast.h>
#include <support/qt/Drawing.h>
#include <support/qt/Qml.h>

#include <cmath>

#include <QApplication>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QQuickItem>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>

namespace views {
namespace {

using support::contrast;
using support::drawnRect;
using support::inkIn;

TEST_F(ViewsTest, EveryTextColourOfTheThemeStandsOutFromTheGroundsItIsDrawnOn)
{
    showOverTheCore();
    expectReadableTexts();
}

TEST_F(ViewsTest, TheArtworkDrawsItsAccentInTheAccentColourOfTheTheme)
{
    showOverTheCore();
    const QColor accent = paletteColour("primaryColor");
    // Strong colours of the accent's hue, give or take a few degrees; pale tints of it are grounds, not accents.
    const auto isAccent = [&](const QColor& colour) {
        const int degrees = std::abs(colour.hsvHue() - accent.hsvHue());
        return std::min(degrees, 360 - degrees) <= 8 && colour.hsvSaturationF() > 0.6 && colour.valueF() > 0.5;
    };
    const QDir images(":/image");
    const QStringList pictures = images.entryList({"*.svg"});
    ASSERT_FALSE(pictures.isEmpty());
    const QRegularExpression hexColour("#[0-9A-Fa-f]{6}\\b");
    for (const QString& picture : pictures) {
        QFile file(images.filePath(picture));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << picture.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& match : hexColour.globalMatch(text)) {
            const QColor colour(match.captured());
            if (isAccent(colour)) {
                EXPECT_EQ(colour.name(), accent.name()) << picture.toStdString();
            }
        }
    }
}

TEST(Artwork, EachPictureOfTheLogoIsItsDrawingAtThatSize)
{
    // Antialiasing may round a channel differently; a colour of the logo that is not its drawing's strays further.
    constexpr int rounding = 2;
    QStringList pictures{":/image/application-logo.png", ":/image/application-logo@2x.png"};
    QImageReader icon(":/image/application-icon.ico");
    int frames = 0;
    for (QImage frame = icon.read(); !frame.isNull(); frame = icon.jumpToNextImage() ? icon.read() : QImage()) {
        ++frames;
        EXPECT_LE(support::strayFromDrawing(frame, ":/image/logo.svg"), rounding)
            << "the window's icon at " << frame.width();
    }
    EXPECT_GE(frames, 4) << "the window's icon lacks sizes";
    for (const QString& picture : pictures)
        EXPECT_LE(support::strayFromDrawing(QImage(picture), ":/image/logo.svg"), rounding) << picture.toStdString();
}

/// Gives the application a dark palette of high contrast, as such a desktop does.
void takeDarkHighContrastPalette()
{
    QPalette desktop(Qt::white, Qt::black);
    desktop.setColor(QPalette::Base, Qt::black);
    desktop.setColor(QPalette::AlternateBase, QColor("#101010"));
    desktop.setColor(QPalette::Text, Qt::white);
    desktop.setColor(QPalette::Mid, Qt::white);
    desktop.setColor(QPalette::Highlight, QColor("#FFFF00"));
    desktop.setColor(QPalette::HighlightedText, Qt::black);
    QGuiApplication::setPalette(desktop);
}

TEST_F(ViewsTest, WhereTheDesktopAsksForHighContrastTheWindowTakesTheDesktopsColours)
{
    // Under the name of its theme.
    qputenv("GTK_THEME", "HighContrastInverse");
    takeDarkHighContrastPalette();
    showOverTheCore();
    settle();
    shoot("high-contrast-main");
    const auto colour = [&](const char* name) { return paletteColour(name).name().toStdString(); };
    EXPECT_EQ(colour("windowColor"), "#000000");
    EXPECT_EQ(colour("baseColor"), "#000000");
    EXPECT_EQ(colour("textColor"), "#ffffff");
    EXPECT_EQ(colour("primaryColor"), "#ffff00");
    EXPECT_TRUE(theme->property("palette").value<QObject*>()->property("darkTheme").toBool());
    expectReadableTexts();
}

TEST_F(ViewsTest, UnderHighContrastAGreyedControlTakesTheDesktopsGreyedColoursAndDoesNotFade)
{
    qputenv("GTK_THEME", "HighContrastInverse");
    takeDarkHighContrastPalette();
    const QColor greyedText("#A0A0A0");
    QPalette desktop = QGuiApplication::palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        desktop.setColor(QPalette::Disabled, role, greyedText);
    desktop.setColor(QPalette::Disabled, QPalette::Button, Qt::black);
    QGuiApplication::setPalette(desktop);
    show();
    // Each greyed control that is shown, with what of it fades or keeps a colour that is not the desktop's.
    const auto faults = [&] {
        QStringList found;
        int greyed = 0;
        QList<QQuickItem*> pending{view.contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* const item = pending.takeFirst();
            if (!item->isVisible() || item->opacity() == 0)
                continue;
            if (item->isEnabled() || (item->parentItem() && !item->parentItem()->isEnabled())) {
                pending << item->childItems();
                continue;
            }
            ++greyed;
            const QString name = QString(item->metaObject()->className()) + " " + item->objectName();
            QList<QQuickItem*> parts{item};
            while (!parts.isEmpty()) {
                QQuickItem* const part = parts.takeFirst();
                if (!part->isVisible() || part->opacity() == 0)
                    continue;
                if (part->opacity() < 1)
                    found << QString("%1 fades to %2 in %3")
                                 .arg(name)
                                 .arg(part->opacity())
                                 .arg(part->metaObject()->className());
                // A greyed switch's description may tell why it is greyed, and is read as any other text.
                const bool drawsText = part->inherits("QQuickText") && !part->property("text").toString().isEmpty() &&
                                       part->objectName() != "switchDescription";
                if ((drawsText || QString(part->metaObject()->className()).startsWith("ColoredImage")) &&
                    part->property("color").value<QColor>() != greyedText)
                    found << QString("%1 draws %2 in %3")
                                 .arg(name, part->property("color").value<QColor>().name(),
                                      part->metaObject()->className());
                parts << part->childItems();
            }
        }
        return std::pair{greyed, found};
    };
    const auto check = [&](const std::string& place) {
        settle();
        const auto [greyed, found] = faults();
        EXPECT_GT(greyed, 0) << place << ": nothing greyed to look at";
        EXPECT_THAT(found, testing::IsEmpty()) << place;
        shoot(QString::fromStdString("high-contrast-greyed-" + place));
    };

    check("main");
    // The menus with greyed entries, File and Edit, and Help from File round to the last.
    key(Qt::Key_F10);
    check("menu-file");
    key(Qt::Key_Right);
    check("menu-edit");
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    check("menu-help");
    key(Qt::Key_Escape);
    openDownloadOptions();
    check("options");
}

/// The first picture shown inside `control`, which tells a sighted user what it does.
QQuickItem* pictureIn(QQuickItem* control)
{
    for (QList<QQuickItem*> pending = control->childItems(); !pending.isEmpty();) {
        QQuickItem* const part = pending.takeFirst();
        if (!part->isVisible())
            continue;
        if (part->inherits("QQuickImageBase") || part->inherits("Gui::Qml::PaintedImage"))
            return part;
        pending << part->childItems();
    }
    return nullptr;
}

// A picture that tells what a button does is drawn in a colour of its own or of the palette: under high contrast it
// must stand out from the button's ground, or it stands unseen there. The search row's buttons are walked on the main
// window, the actions' pictures once the control panel is open.
TEST_F(ViewsTest, UnderHighContrastThePicturesOfTheButtonsStandOutFromTheirGround)
{
    qputenv("GTK_THEME", "HighContrastInverse");
    takeDarkHighContrastPalette();
    show();
    stage("addSomeStacks");
    settle();
    const auto expectStandOut = [&](std::initializer_list<const char*> names) {
        const QImage shot = view.grabWindow();
        for (const char* name : names) {
            QQuickItem* const button = item(name);
            ASSERT_TRUE(button) << name;
            QQuickItem* const picture = pictureIn(button);
            ASSERT_TRUE(picture) << name;
            const QRect drawn = drawnRect(*picture);
            // The ground just left of the picture, inside the button.
            const QColor ground = shot.pixelColor(drawn.left() - 2, drawn.center().y());
            // As much as a picture that tells what a control does needs.
            EXPECT_GE(contrast(inkIn(shot, drawn, ground), ground), 3.0)
                << name << " on " << ground.name().toStdString();
        }
    };
    shoot("high-contrast-search-row");
    expectStandOut({"downloadButton", "advancedDownloadButton", "controlPanelButton"});
    click("controlPanelButton");
    ASSERT_TRUE(item("controlPanelView"));
    settle();
    shoot("high-contrast-control-panel");
    expectStandOut({"downloadMyAccount", "downloadMyFavorites", "downloadMyLikes", "downloadSingleVideo"});
}

/// The colour that `item` is drawn on: that of the first opaque rectangle that holds it, or is the background of a
/// control that holds it, or else the window's.
QColor groundOf(const QQuickItem& item, const QColor& window)
{
    const auto opaque = [](const QQuickItem* part) {
        return part && part->isVisible() && part->inherits("QQuickRectangle") &&
               part->property("color").value<QColor>().alpha() == 255;
    };
    for (const QQuickItem* holder = item.parentItem(); holder; holder = holder->parentItem()) {
        if (opaque(holder))
            return holder->property("color").value<QColor>();
        if (const auto* background = holder->property("background").value<QQuickItem*>(); opaque(background))
            return background->property("color").value<QColor>();
    }
    return window;
}

/// A line for each text of an enabled control shown in `window` that stands out from its ground by less than 4.5:1.
QStringList faintTexts(QQuickWindow& window, const QColor& windowColour)
{
    QStringList faint;
    QList<QQuickItem*> pending{window.contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* const item = pending.takeFirst();
        // A greyed control need not be read.
        if (!item->isVisible() || item->opacity() == 0 || !item->isEnabled())
            continue;
        pending << item->childItems();
        if (!item->inherits("QQuickText") || item->property("text").toString().trimmed().isEmpty())
            continue;
        const QColor colour = item->property("color").value<QColor>();
        const QColor ground = groundOf(*item, windowColour);
        if (contrast(colour, ground) < 4.5)
            faint << QString("'%1' %2 on %3 (%4:1)")
                         .arg(item->property("text").toString(), colour.name(), ground.name())
                         .arg(contrast(colour, ground), 0, 'f', 2);
    }
    return faint;
}

// Under high contrast the window takes the desktop's colours, whose highlight may be of any lightness: every text
// stands out from the ground it is drawn on, the accent-coloured marks of new posts too.
TEST_F(ViewsTest, UnderHighContrastEveryTextStandsOutFromItsGround)
{
    qputenv("GTK_THEME", "HighContrastInverse");
    takeDarkHighContrastPalette();
    show();
    stage("addSomeStacks");
    // News not yet seen, as its count over the control panel's button shows it.
    const auto newsCounts = view.rootObject()->findChildren<QQuickItem*>("controlPanelBadge");
    ASSERT_FALSE(newsCounts.isEmpty());
    for (QQuickItem* const count : newsCounts)
        count->setProperty("count", 3);
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    const auto check = [&](const std::string& place) {
        settle();
        shoot(QString::fromStdString("high-contrast-texts-" + place));
        EXPECT_THAT(faintTexts(view, window), testing::IsEmpty()) << place;
    };
    check("main");
    click("controlPanelButton");
    ASSERT_TRUE(item("controlPanelView"));
    check("control-panel");
    key(Qt::Key_Escape);
    openDownloadOptions();
    check("options");
    key(Qt::Key_Escape);
    eachSettingsPage([&](const QString& page) { check("settings-" + page.toStdString()); });
    key(Qt::Key_Escape);
}

// A desktop of high contrast may grey its texts in the very colour of its enabled ones, and only the texts of its
// buttons and windows apart, or nothing at all: a greyed button must still look greyed there, or the user clicks it
// and nothing happens. The search row's buttons are greyed while the field is empty, and enabled once it holds a name.
TEST_F(ViewsTest, UnderHighContrastAGreyedButtonLooksGreyedWhereTheDesktopGreysItsTextsInTheirEnabledColour)
{
    qputenv("GTK_THEME", "HighContrastInverse");
    takeDarkHighContrastPalette();
    // The desktop's own greyed colour is that of its buttons' and windows' texts.
    const QPalette greysButtons = QGuiApplication::palette();
    ASSERT_EQ(greysButtons.color(QPalette::Disabled, QPalette::Text),
              greysButtons.color(QPalette::Active, QPalette::Text));
    const QColor desktopsGrey = greysButtons.color(QPalette::Disabled, QPalette::ButtonText);
    ASSERT_NE(desktopsGrey, greysButtons.color(QPalette::Active, QPalette::ButtonText));
    QPalette greysNothing = greysButtons;
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
        greysNothing.setColor(QPalette::Disabled, role, greysButtons.color(QPalette::Active, role));
    show();
    stage("addSomeStacks");
    settle();
    const std::vector<const char*> buttons{"downloadButton", "advancedDownloadButton"};
    // The colour that each button's picture is drawn in.
    const auto inks = [&](const QString& place) {
        settle();
        shoot("high-contrast-search-row-" + place);
        const QImage shot = view.grabWindow();
        std::vector<QColor> found;
        for (const char* name : buttons) {
            QQuickItem* const picture = item(name) ? pictureIn(item(name)) : nullptr;
            EXPECT_TRUE(picture) << name;
            const QRect drawn = picture ? drawnRect(*picture) : QRect();
            // Against the ground just left of the picture, inside the button.
            found.push_back(inkIn(shot, drawn, shot.pixelColor(drawn.left() - 2, drawn.center().y())));
        }
        return found;
    };
    ASSERT_FALSE(item("advancedDownloadButton")->isEnabled());
    const std::vector<QColor> greyed = inks("greyed");
    QGuiApplication::setPalette(greysNothing);
    const std::vector<QColor> greyedByNothing = inks("greyed-where-nothing-is");
    support::call(*viewModel, "updateSearchQuery", {"dance.crew", false});
    ASSERT_TRUE(item("advancedDownloadButton")->isEnabled());
    const std::vector<QColor> enabled = inks("enabled");
    for (size_t index = 0; index < buttons.size(); ++index) {
        EXPECT_EQ(greyed[index].name(), desktopsGrey.name()) << buttons[index] << " greyed in a colour of its own";
        for (const QColor& grey : {greyed[index], greyedByNothing[index]})
            // As far apart as a grey is from white or black.
            EXPECT_GE(contrast(grey, enabled[index]), 2.0) << buttons[index] << ": greyed " << grey.name().toStdString()
                                                           << ", enabled " << enabled[index].name().toStdString();
    }
}

TEST_F(ViewsTest, TheWindowFollowsTheDesktopsPortalAsTheUserSwitchesHighContrastOnAndOff)
{
    std::atomic<uint> contrast = 1;
    const support::BusService portal("org.freedesktop.portal.Desktop", [&](const QDBusMessage& call) {
        if (call.arguments().value(1) != "contrast")
            return call.createErrorReply("org.freedesktop.portal.Error.NotFound", "Requested setting not found");
        return call.createReply(QVariant::fromValue(QDBusVariant(contrast.load())));
    });
    const auto switchTo = [&](uint value) {
        contrast = value;
        auto signal = QDBusMessage::createSignal("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                                                 "SettingChanged");
        signal << QString("org.freedesktop.appearance") << QString("contrast")
               << QVariant::fromValue(QDBusVariant(value));
        ASSERT_TRUE(portal.send(signal));
    };
    takeDarkHighContrastPalette();
    showOverTheCore();
    const auto ground = [&] { return paletteColour("windowColor").name().toStdString(); };
    // The portal's first answer, which may come after the window does.
    ASSERT_TRUE(support::waitUntil([&] { return ground() == "#000000"; })) << "the window stays at " << ground();

    switchTo(0);
    EXPECT_TRUE(support::waitUntil([&] { return ground() == "#ffffff"; })) << "the window stays at " << ground();
    switchTo(1);
    EXPECT_TRUE(support::waitUntil([&] { return ground() == "#000000"; })) << "the window stays at " << ground();
    settle();
    shoot("high-contrast-switched-on");
    expectReadableTexts();
}

/// A look of the desktop: the program's own, or a high-contrast style that is installed, dark or light.
struct Look
{
    const char* name;
    /// The style that the desktop names, as its users set it; none for the program's own look.
    const char* style = nullptr;
};

/// How much the marks of controls and their texts stand out from their grounds, measured in shots of the window: a
/// control's outline and state, and a focus indicator, by 3:1, and a text by 4.5:1, as users with low vision need.
class MarksStandOut : public ViewsTest, public testing::WithParamInterface<Look>
{
protected:
    MarksStandOut()
    {
        if (const char* style = GetParam().style) {
            // As the desktop sets it before the program starts, for the window's contrast and for its palette.
            qputenv("QT_STYLE_OVERRIDE", style);
            QStyle* const installed = QStyleFactory::create(style);
            EXPECT_TRUE(installed) << style << " is not installed";
            if (installed)
                QApplication::setStyle(installed);
        }
    }

    /// Adds a failure unless `ink`, the colour in `area` of `shot` that stands out most from `ground`, does so by
    /// `least`.
    void expectStandsOut(const QImage& shot, const QRect& area, const QColor& ground, double least,
                         const std::string& what)
    {
        ASSERT_TRUE(shot.rect().contains(area)) << what << " lies outside the window";
        const QColor ink = inkIn(shot, area, ground);
        EXPECT_GE(contrast(ink, ground), least) << GetParam().name << ": " << what << " " << ink.name().toStdString()
                                                << " on " << ground.name().toStdString();
    }

    /// The middle third of the top edge of `item`, where its outline is drawn, against the ground just above it.
    void expectOutlineStandsOut(const QQuickItem* item, double least, const std::string& what)
    {
        ASSERT_TRUE(item) << what;
        const QImage shot = view.grabWindow();
        const QRect drawn = drawnRect(*item);
        constexpr int outlineBand = 3;
        const QRect top(drawn.left() + drawn.width() / 3, drawn.top(), drawn.width() / 3, outlineBand);
        expectStandsOut(shot, top, shot.pixelColor(drawn.center().x(), drawn.top() - outlineBand), least, what);
    }

    /// The parts drawn inside `item`, however deep.
    static QList<QQuickItem*> partsOf(QQuickItem& item)
    {
        QList<QQuickItem*> parts = item.childItems();
        for (qsizetype index = 0; index < parts.size(); ++index)
            parts << parts[index]->childItems();
        return parts;
    }

    /// The box of the text field of that name.
    QQuickItem* fieldBox(const QString& name)
    {
        QQuickItem* const field = item(name);
        EXPECT_TRUE(field) << name.toStdString();
        for (QQuickItem* const part : field ? partsOf(*field) : QList<QQuickItem*>()) {
            if (QString(part->metaObject()->className()).startsWith("FieldBackground"))
                return part;
        }
        ADD_FAILURE() << name.toStdString() << " has no field box";
        return field;
    }

    /// The switch of that name: its track, and each of its texts, against the ground between them.
    void expectSwitchStandsOut(const QString& name, const std::string& state)
    {
        QQuickItem* const control = item(name);
        ASSERT_TRUE(control) << name.toStdString();
        auto* const track = control->property("indicator").value<QQuickItem*>();
        ASSERT_TRUE(track);
        const QImage shot = view.grabWindow();
        const QRect drawn = drawnRect(*track);
        constexpr int gap = 4;
        const QColor ground = shot.pixelColor(drawn.left() - gap, drawn.center().y());
        if (control->isEnabled())
            expectStandsOut(shot, drawn, ground, 3, state + " switch");
        for (QQuickItem* const text : partsOf(*control)) {
            if (!text->isVisible() || !text->inherits("QQuickText") || text->property("text").toString().isEmpty())
                continue;
            // A greyed label under the desktop's colours takes the desktop's greyed text, which the palette holds to
            // 3:1 on its base; the description tells why it is greyed, and is read.
            const bool greyedLabel =
                !text->isEnabled() && GetParam().style && text->objectName() != "switchDescription";
            expectStandsOut(shot, drawnRect(*text), ground, greyedLabel ? 3 : 4.5,
                            state + " switch's text \"" + text->property("text").toString().toStdString() + "\"");
        }
    }
};

TEST_P(MarksStandOut, inTheFieldsTheSwitchesTheMenusAndTheStacks)
{
    show();
    stage("addSomeStacks");
    settle();
    shoot(QString("marks-%1-main").arg(GetParam().name));

    // The search field with the keyboard.
    click("searchQuery");
    expectOutlineStandsOut(fieldBox("searchQuery"), 3, "the focused field's border");
    key(Qt::Key_Escape);

    // A stack with the keyboard.
    for (int step = 0; step < 20 && focusedName() != "mediaStack"; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "mediaStack");
    expectOutlineStandsOut(view.activeFocusItem(), 3, "the focus ring of a stack");

    // An open menu's title on the bar.
    key(Qt::Key_F10);
    ASSERT_EQ(openMenu(), 0);
    {
        const QImage shot = view.grabWindow();
        QQuickItem* title = nullptr;
        for (QQuickItem* const candidate : partsOf(*view.contentItem())) {
            if (candidate->isVisible() && candidate->property("lit").toBool())
                title = candidate;
        }
        ASSERT_TRUE(title) << "no title is lit";
        auto* const label = title->property("contentItem").value<QQuickItem*>();
        const QRect drawn = drawnRect(*title);
        expectStandsOut(shot, drawnRect(*label), shot.pixelColor(drawn.left() + 2, drawn.center().y()), 4.5,
                        "the open menu's title");
    }
    key(Qt::Key_Escape);

    // The switches of the settings, on, off and greyed with the reason below, and the proxy's fields, white on the
    // white of the settings, with their borders as their only outline.
    setTrayThere(true);
    settings->setSystemTrayIconVisible(true);
    key(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(item("settings"));
    settle();
    shoot(QString("marks-%1-general").arg(GetParam().name));
    expectSwitchStandsOut("runInBackground", "an enabled and on");
    settings->setSystemTrayIconVisible(false);
    settle();
    expectSwitchStandsOut("runInBackground", "an enabled and off");
    setTrayThere(false);
    settle();
    expectSwitchStandsOut("runInBackground", "a greyed");
    click("settingsTabProxy");
    settle();
    shoot(QString("marks-%1-proxy").arg(GetParam().name));
    expectOutlineStandsOut(fieldBox("proxyHost"), 3, "a field's border");
}

INSTANTIATE_TEST_SUITE_P(Looks, MarksStandOut,
                         testing::Values(Look{"ownLook"}, Look{"highContrast", "Adwaita-HighContrast"},
                                         Look{"darkHighContrast", "Adwaita-HighContrastInverse"}),
                         [](const testing::TestParamInfo<Look>& look) { return look.param.name; });

} // namespace
} // namespace views
