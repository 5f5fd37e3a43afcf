/*
 * Shows small pieces of QML made from the program's own controls in a real window, works them with
 * mouse and keyboard, and reads the outcome back through scripts, grabbed pixels or the
 * accessibility tree. A test hands its QML to show(), which wraps it in a root item, and then uses
 * run(), log() and becomes() on the ids inside. The fixture gathers the warnings of the whole test
 * and checks them once the content is gone. Tests of pictures also read the log, and one runs a
 * second process to time its exit.
 */
#include <Base/core/EndDeadline.h>
#include <Base/notify/NotifySelectionModel.h>
#include <Base/qml/ImageProvider.h>
#include <Gui/model/ComboBoxItemData.h>
#include <Gui/qml/DiskImages.h>
#include <Gui/qml/ImageLoader.h>
#include <Gui/qml/MetaTypeInit.h>
#include <Gui/qml/ThemeFile.h>
#include <Gui/system/CursorBlinkTimeout.h>
#include <support/CapturedLog.h>
#include <support/ChildCase.h>
#include <support/Files.h>
#include <support/ScriptedPeer.h>
#include <support/StalledMount.h>
#include <support/Wait.h>
#include <support/qt/AccessibleTree.h>
#include <support/qt/PictureBodies.h>
#include <support/qt/Printers.h>
#include <support/qt/Qml.h>
#include <support/qt/QtWarnings.h>

#include <QAccessible>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QStringListModel>
#include <QStyleHints>
#include <QTest>
#include <gmock/gmock.h>

namespace {

/// A window for a piece of QML. Any warning fails the test.
class Components : public testing::Test
{
protected:
    // The import paths must be known before the first show(). The wait for an active window
    // matters for the keyboard tests, as an item has activeFocus only in a window that is active.
    Components()
    {
        view.engine()->addImportPath(Base::Qml::importPath);
        view.engine()->addImportPath(Gui::Qml::importPath);
        view.resize(600, 500);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view, 60'000));
    }

    // The content goes first, while the engine still lives, so that warnings from its destruction
    // are counted too. After that every warning has to contain one of the allowed texts; a test
    // without warnings passes.
    ~Components() override
    {
        root.reset();
        std::vector<testing::Matcher<std::string>> allowed;
        for (const std::string& warning : allowedWarnings)
            allowed.push_back(testing::HasSubstr(warning));
        EXPECT_THAT(warnings.all(), testing::Each(testing::AnyOfArray(allowed)));
    }

    void show(const QByteArray& content, const QByteArray& version = "1.1", const QByteArray& pragma = "")
    {
        root = support::createQml(*view.engine(),
                                  pragma + "\nimport QtQuick; import corvane.gui " + version +
                                      " as Gui\nItem { id: root; width: 600; height: 500; property var log: []\n" +
                                      content + "}");
        qobject_cast<QQuickItem*>(root.get())->setParentItem(view.contentItem());
    }

    // The script sees the ids and properties of the content shown last, so show() has to come
    // first.
    QVariant run(const QString& script) { return support::evaluate(*root, script); }
    // splice(0) empties the list as it reads it, so a call returns only what was pushed since the
    // call before.
    QString log() { return run("log.splice(0).join(' ')").toString(); }
    // For what takes time, such as an animation or a loading picture. It returns false when the
    // time runs out, so the caller has to check the result.
    bool becomes(const QString& condition)
    {
        return support::waitUntil([&] { return run(condition).toBool(); });
    }

    void click(QPoint point, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        view.grabWindow(); // Lays everything out.
        QTest::mouseClick(&view, button, modifiers, point);
    }
    // Takes any expression that yields an item, not just an id, and clicks its centre.
    // mapToItem(null, ...) turns the item's own coordinates into those of the window, which the
    // mouse event needs.
    void click(const QString& item)
    {
        view.grabWindow();
        click(run(QString("(item => item.mapToItem(null, item.width / 2, item.height / 2))(%1)").arg(item)).toPoint());
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(&view, key, modifiers); }

    // Declared before the view, so that it is there before the view is made and outlives it.
    support::QtWarnings warnings;
    /// Besides the pictures that the tests make fail.
    std::vector<std::string> allowedWarnings{"Cannot load file:///missing.png"};
    QQuickView view;
    // Declared after the view and so destroyed before it: the content must not outlive its engine.
    std::unique_ptr<QObject> root;
};

TEST_F(Components, EveryExportedOneCanBeUsedAsItIs)
{
    QFile listing(":/gui/qml/corvane/gui/qmldir");
    ASSERT_TRUE(listing.open(QFile::ReadOnly));
    const QByteArrayList lines = listing.readAll().trimmed().split('\n');
    // The parts that only the module's own components use are listed as internal, and with a version as well.
    QByteArrayList parts;
    // The internal names are gathered in a pass of their own, because a part's line with a version
    // may stand before the line that marks it as internal.
    for (const QByteArray& line : lines)
        if (line.startsWith("internal "))
            parts << line.split(' ')[1];
    for (const QByteArray& line : lines) {
        SCOPED_TRACE(line.toStdString());
        // For an ordinary component the second word is the version, and it is imported at just
        // that version. For a singleton the second word is the type name.
        const QByteArrayList words = line.split(' ');
        if (parts.contains(words[0]))
            continue;
        // These lines name no type: a comment, the module's description for the tools, what it depends on and where
        // its files are.
        if (words[0].startsWith('#') || words[0] == "typeinfo" || words[0] == "depends" || words[0] == "prefer")
            continue;
        // A singleton cannot be created with braces, so it is read into a property, which makes
        // the engine create it. The delegate is put into a Repeater, which provides it with model
        // data. MessageDialog is left out here and shown with its properties filled in by a test
        // of its own.
        if (words[0] == "singleton")
            show("property QtObject singleton: Gui." + words[1]);
        else if (words[0] == "ComboBoxItemDelegate")
            show("Repeater { model: ['One']; Gui.ComboBoxItemDelegate {} }");
        else if (words[0] != "module" && words[0] != "internal" && words[0] != "MessageDialog")
            show("Gui." + words[0] + " {}", words[1]);
        // Drawing a frame lays the component out, which brings up warnings that creating it alone
        // would not.
        view.grabWindow();
    }

    // The types that the library registers from C++.
    show(R"(Gui.SlowGrowthHyperbole { id: hyperbole } Gui.LinearFunc { id: linear } Gui.UnicodeFontConverter {}
            Gui.PaintedImage {} property var mouse: Gui.GlobalMouse)");
    // Joined into one string, the three results are the default c of 1, the 0 to which an unset
    // linear function maps 50, and the type of what modifiers() returns.
    EXPECT_EQ(run("[hyperbole.c, linear.map(50), typeof mouse.modifiers()].join()"), "1,0,number");
    // This type is not there to be created from QML, so making the content has to fail.
    EXPECT_THROW(show("Gui.QAction {}"), std::runtime_error);
}

TEST_F(Components, TheWindowMenuActsOnTheWindowThatShowsIt)
{
    show("Gui.ApplicationWindow { id: main; anchors.fill: parent }");
    EXPECT_TRUE(becomes("main.windowShown"));
    // The same call is made in both rounds: it first takes the window to full screen and then, as
    // it is there already, back to windowed.
    for (const QWindow::Visibility wanted : {QWindow::FullScreen, QWindow::Windowed}) {
        run("main.toggleVisibility(Window.FullScreen)");
        EXPECT_TRUE(support::waitUntil([&] { return view.visibility() == wanted; })) << wanted;
        EXPECT_TRUE(becomes(QString("main.windowVisibility === %1").arg(wanted))) << wanted;
    }
}

TEST_F(Components, TheThemeIsTheOneThatTheProgramChose)
{
    const std::filesystem::path folder = support::makeTemporaryFolder();
    support::writeFile(folder / "Theme.qml", R"(import QtQml; import corvane.gui 1.1 as Gui
        Gui.ProgramTheme { palette: Gui.Palette { textColor: "red" }
                           textMetrics: Gui.TextMetrics { pixelSize: 20 } })");
    Gui::Qml::ThemeFile::choose(QUrl::fromLocalFile(QString::fromStdString(folder / "Theme.qml")));
    show("Gui.Label { id: label }");
    EXPECT_EQ(run("label.color"), QColor(Qt::red));
    // The theme says 20 and the label shows 25, so a label's size is derived from the theme's and
    // not equal to it.
    EXPECT_EQ(run("label.font.pixelSize"), 25);
    // The choice is not tied to the window and would reach later tests in the same process, so it
    // is taken back.
    Gui::Qml::ThemeFile::choose({});
}

TEST_F(Components, AThemeThatCannotBeMadeIsLoggedAndTheControlsKeepTheirOwnLook)
{
    const support::CapturedLog log;
    const std::filesystem::path folder = support::makeTemporaryFolder();
    // The type does not exist, so the file is found and read but no theme can be made from it.
    support::writeFile(folder / "Theme.qml", "import QtQml; NoSuchTheme {}");
    Gui::Qml::ThemeFile::choose(QUrl::fromLocalFile(QString::fromStdString(folder / "Theme.qml")));
    show("Gui.Label { id: label; property color own: Gui.Theme.defaultPalette.textColor }");
    EXPECT_EQ(run("Qt.colorEqual(label.color, label.own)"), true);
    // Exactly once, although both the label and the script beside it ask for the theme.
    EXPECT_EQ(log.count("NoSuchTheme is not a type"), 1u);
    Gui::Qml::ThemeFile::choose({});
}

TEST_F(Components, ImagesAreTintedRoundedAndReplacedWhenTheyFail)
{
    QImage blue(40, 20, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    const QString path = QString::fromStdString(support::makeTemporaryFolder() / "blue.png");
    ASSERT_TRUE(blue.save(path));
    // The engine takes ownership of the provider in addImageProvider(), so it is not deleted here.
    auto* provider = new Base::Qml::ImageProvider(Qt::KeepAspectRatio);
    provider->addPixmap("blue", QPixmap::fromImage(blue));
    view.engine()->addImageProvider("covers", provider);
    view.rootContext()->setContextProperty("blue", QUrl::fromLocalFile(path));

    // Three pictures stand below each other at y 0, 50 and 100, so that one grabbed window can be
    // checked at fixed points. The last one names a missing file and has to fall back to its
    // placeholder.
    show(R"(Gui.ColoredImage { id: tinted; source: blue; color: "red"; asynchronous: true; cache: false }
            Gui.RoundImage { y: 50; width: 40; height: 40; source: "image://covers/blue"; animationEnabled: false }
            Gui.RoundImage { y: 100; width: 40; height: 40; source: "file:///missing.png"; errorPlaceholderSource: blue })");
    ASSERT_TRUE(becomes("tinted.status === Image.Ready"));
    EXPECT_EQ(run("tinted.width"), 40);

    // The placeholder is a file too, read once the picture has failed.
    const QColor placeholder = run("Gui.Theme.palette.textColor").value<QColor>();
    // The point (20, 120) is the middle of the third picture, which spans y 100 to 140. The blue
    // placeholder appears there in the theme's text colour, so it is tinted as well.
    EXPECT_TRUE(support::waitUntil([&] { return view.grabWindow().pixelColor(20, 120) == placeholder; }));
    const QImage shot = view.grabWindow();
    EXPECT_EQ(shot.pixelColor(20, 10), QColor(Qt::red));
    // Only 3 pixels below the top of the round picture, yet blue: the 40 by 20 source fills the 40
    // by 40 circle. Fitted in whole, it would leave 10 empty pixels above and below.
    EXPECT_EQ(shot.pixelColor(20, 53), QColor(Qt::blue));
    // The corner of the same picture lies outside its circle, so the white of the window shows
    // there.
    EXPECT_EQ(shot.pixelColor(1, 51), QColor(Qt::white));
}

TEST_F(Components, EveryFileAddressOfAViewIsReadAsAPictureOfTheDisk)
{
    // From here on the engine rewrites file addresses, which covers the plain Image of Qt as well
    // as the module's own components.
    Gui::Qml::DiskImages::install(*view.engine());
    QImage blue(40, 20, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    const std::filesystem::path folder = support::makeTemporaryFolder();
    // Names that an address escapes, or would take for its query, its fragment or an escape of its own.
    for (const char* name : {"plain.png", "with space.png", "100%.png", "%41.png", "#1?.png", "ünï.png"}) {
        SCOPED_TRACE(name);
        const QString path = QString::fromStdString(folder / name);
        ASSERT_TRUE(blue.save(path, "png"));
        view.rootContext()->setContextProperty("picture", QUrl::fromLocalFile(path));
        show("Image { id: plain; source: picture } Gui.PaintedImage { id: painted; source: picture }");
        // Resolving an address passes through the same rewriting as loading it, so the script can
        // see where the picture will be read from.
        EXPECT_EQ(run("String(Qt.resolvedUrl(picture)).startsWith('image://disk/')"), true);
        ASSERT_TRUE(becomes("plain.status === Image.Ready && painted.status === Image.Ready"));
        EXPECT_EQ(run("[plain.implicitWidth, painted.implicitWidth].join()"), "40,40");
    }
}

// An avatar's address comes from the service: one that leads to a local service, another port or plain HTTP, or that
// is no address at all, is refused before any connection, and the picture fails as a missing one does. The refusal is
// told once, in the log with its reason: it is no fault of the view.
TEST_F(Components, APictureAtAnAddressOrPortThatRemoteAnswersMayNotNameIsNeverAskedFor)
{
    const support::CapturedLog log;
    // It hangs up at once: a picture that was asked for fails all the same, and only the count tells.
    const support::ScriptedPeer local([](support::PeerConnection&) {});
    const QString port = QString::number(local.port());
    // The same local service by IPv4 address, by name, over plain HTTP and by IPv6 address. The
    // last text holds markup, an escape sequence and a line break, and is no valid address; it too
    // has to be refused with a line in the log.
    const QString addresses[] = {"https://127.0.0.1:" + port + "/refused.png",
                                 "https://localhost:" + port + "/refused.png",
                                 "http://localhost:" + port + "/refused.png", "https://[::1]:" + port + "/refused.png",
                                 "https://localhost:" + port + "/<b>me</b>\x1b]0;T\x07\r\n forged/refused.png"};
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        view.rootContext()->setContextProperty("picture", address);
        show("Gui.PaintedImage { id: painted; source: picture }");
        EXPECT_TRUE(becomes("painted.status === Image.Error"));
    }
    // The peer counts connections, not requests, so even one that was opened and dropped unused
    // would show here.
    EXPECT_EQ(local.connectionCount(), 0);
    EXPECT_GE(log.count("/refused.png is not fetched: "), std::size(addresses)) << log.text();
}

// Every picture that a view shows, from the network or the disk, passes the one reader with the bounds of a picture: a
// body that never ends and one far larger than a picture are refused as they grow past the bound, the network's and a
// pipe's after no more than a few steps past it, and the next picture comes as ever.
TEST_F(Components, EveryPictureOfTheNetworkOrTheDiskIsReadWithinTheBoundsOfAPicture)
{
    using support::PictureBodies;
    const support::CapturedLog log;
    const PictureBodies bodies;
    Gui::Qml::DiskImages::install(*view.engine());
    // One picture to show: where it lies, the QML of the component that shows it, and whether it
    // has to become ready or to fail.
    struct Case
    {
        QUrl address;
        const char* kind;
        bool comes;
    };
    // Both components of the module get six cases: three bodies from the network and three from
    // files, of which one each is whole. With the two files for a plain Image that makes 14 cases,
    // 4 of them ready and 10 refused.
    std::vector<Case> cases;
    for (const char* kind : {"Gui.PaintedImage { asynchronous: true; cache: false }", "Gui.RoundImage {}"}) {
        cases.push_back({PictureBodies::network(PictureBodies::Whole), kind, true});
        for (const PictureBodies::Body body : {PictureBodies::Whole, PictureBodies::Endless, PictureBodies::Huge})
            cases.push_back({bodies.file(body), kind, body == PictureBodies::Whole});
        for (const PictureBodies::Body body : {PictureBodies::Endless, PictureBodies::Huge})
            cases.push_back({PictureBodies::network(body), kind, false});
    }
    // A plain Image of a file comes through the reader too.
    for (const PictureBodies::Body body : {PictureBodies::Endless, PictureBodies::Huge})
        cases.push_back({bodies.file(body), "Image {}", false});
    // A refused file still makes the view warn that it cannot load it, and these warnings would
    // fail the test in the fixture's destructor. They are allowed by path, so that a warning about
    // the whole picture still counts as a failure.
    allowedWarnings.push_back("Cannot load file://" + bodies.file(PictureBodies::Endless).path().toStdString());
    allowedWarnings.push_back("Cannot load file://" + bodies.file(PictureBodies::Huge).path().toStdString());
    allowedWarnings.push_back("Cannot read the picture");

    std::size_t refused = 0;
    for (const auto& [address, kind, comes] : cases) {
        SCOPED_TRACE(QString("%1 in %2").arg(address.toString(), kind).toStdString());
        // The image of the case before would follow the address.
        root.reset();
        view.rootContext()->setContextProperty("picture", address);
        // Opens the braces of the component to give it the id and the source: "Gui.RoundImage {}"
        // becomes "Gui.RoundImage { id: image; source: picture;}".
        show(QByteArray(kind).replace("{", "{ id: image; source: picture;"));
        ASSERT_TRUE(becomes(comes ? "image.status === Image.Ready" : "image.status === Image.Error"))
            << "status " << run("image.status").toInt();
        refused += comes ? 0 : 1;
    }
    // The sender gets somewhat ahead of the reader, as data waits in buffers between them, so up
    // to twice the bound is accepted. An endless body that was read on would go far past it.
    EXPECT_LE(bodies.mostSent(), 2 * Gui::Qml::largestPicture);
    // One line for each refused case, 10 in all: a picture that failed for another reason would
    // leave the count short.
    EXPECT_EQ(log.count("it is larger than 32 MiB"), refused) << log.text();
}

// A picture that keeps coming, however slowly, from the network or a pipe, is given up at its deadline.
TEST_F(Components, APictureThatDoesNotComeWholeInTimeIsGivenUp)
{
    const support::CapturedLog log;
    const support::PictureBodies bodies;
    view.rootContext()->setContextProperty("picture", QUrl());
    show("Item {}");
    // Both readers are started before either is waited for, so their deadlines of half a second
    // run side by side. One takes the picture from the network, the other from a pipe.
    const QFuture<QImage> loading =
        Gui::Qml::loadImage(*view.engine(), {.url = support::PictureBodies::network(support::PictureBodies::Trickling),
                                             .deadline = std::chrono::milliseconds(500)});
    const QFuture<QImage> reading = Gui::Qml::readImageFile(
        bodies.file(support::PictureBodies::Trickling).toLocalFile(), {.deadline = std::chrono::milliseconds(500)});
    ASSERT_TRUE(support::waitUntil([&] { return loading.isFinished() && reading.isFinished(); }));
    // Giving up is told by a null image and a line in the log; the future finishes normally and
    // result() does not throw.
    EXPECT_TRUE(loading.result().isNull());
    EXPECT_TRUE(reading.result().isNull());
    EXPECT_EQ(log.count("/trickling.png is not loaded: it did not come whole within 0.5 s"), 1u) << log.text();
    EXPECT_EQ(log.count("/trickling.png is not read: it did not come whole within 0.5 s"), 1u) << log.text();
}

/// Names the picture that `ImageChild` shows, which lies on a disk that never answers a read, and a folder with a
/// picture that answers.
constexpr char heldPictureVariable[] = "HELD_PICTURE";
constexpr char readyPictureVariable[] = "READY_PICTURE";

using ImageChild = Components;

/// Run by `TheEndGivesUpAPictureThatTheDiskHolds` only: shows the held picture in every kind of image that a view
/// has, as covers of the library, beside a picture that answers, and quits while the reads wait.
TEST_F(ImageChild, ShowsAHeldPictureAndQuits)
{
    Gui::Qml::DiskImages::install(*view.engine());
    for (const auto& [name, variable] : {std::pair{"held", heldPictureVariable}, {"ready", readyPictureVariable}})
        view.rootContext()->setContextProperty(name, QUrl::fromLocalFile(qEnvironmentVariable(variable)));
    // Four kinds of image are created twice, once with the held picture and once with the ready
    // one, by putting the source into the text of each kind. They cover Qt's Image and the
    // module's PaintedImage, both with and without asynchronous loading.
    show(R"(property var kinds: [
                "Image { asynchronous: true; cache: false }", "Image { asynchronous: false }",
                "Gui.PaintedImage { asynchronous: true }", "Gui.PaintedImage { asynchronous: false; cache: false }"]
            property var heldImages: kinds.map(kind => Qt.createQmlObject(`import QtQuick; import corvane.gui 1.1 as Gui
                ${kind.replace("{", "{ source: held;")}`, root))
            property var readyImages: kinds.map(kind => Qt.createQmlObject(`import QtQuick; import corvane.gui 1.1 as Gui
                ${kind.replace("{", "{ source: ready;")}`, root)))");
    // The held images are created first and their reads never return. If those reads took up every
    // reader, the ready pictures would wait behind them and this would time out.
    EXPECT_TRUE(becomes("readyImages.every(image => image.status === Image.Ready)"))
        << "a held picture held the others";
    // Confirms that the four reads are still pending as the program quits; otherwise the exit
    // would have nothing to wait for.
    EXPECT_EQ(run("heldImages.map(image => image.status === Image.Loading).join()"), "true,true,true,true");
    // The parent test measures the time to the exit from this mark, so it is set right before the
    // deadline begins.
    support::markQuitting();
    // As the program, once its event loop has ended: the end's waits for the held reads count from the quit.
    Base::EndDeadline::begin();
}

TEST(Images, TheEndGivesUpAPictureThatTheDiskHolds)
{
    // The mount has to outlive the child, whose reads of the file on it stay unanswered until the
    // child has gone.
    const support::StalledMount share(support::makeTemporaryFolder() / "share", "cover.png", 4096);
    const std::filesystem::path ready = support::makeTemporaryFolder() / "ready.png";
    QImage blue(40, 20, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(QString::fromStdString(ready)));
    // The case runs in a process of its own, because what is measured is how long a process takes
    // to exit. The two variables carry the paths over to it.
    const support::ChildEnd end = support::runChildCase({std::string(heldPictureVariable) + "=" + share.file().string(),
                                                         std::string(readyPictureVariable) + "=" + ready.string()},
                                                        "ImageChild.*");
    EXPECT_EQ(end.exitCode, 0) << end.output << end.errors;
    // Without a read that really hung, a quick exit would prove nothing.
    EXPECT_GT(share.heldReads(), 0) << "the picture was never read";
    // The time is there only if the child reached its quit mark, so this is asserted before it is
    // dereferenced below.
    ASSERT_TRUE(end.quit) << end.output << end.errors;
    EXPECT_LT(*end.quit, std::chrono::seconds(2)) << "the end waited for the disk";
    std::cout << "from the quit to the exit: " << end.quit->count() << " ms\n";
}

TEST_F(Components, TheSpinnerTimerRunsOnlyWhileASpinnerShows)
{
    // The item attaches itself to the timer once it is complete. It sits in a Loader so that the
    // test can both hide it and destroy it.
    show(R"(Loader { id: loader; sourceComponent: Item { Component.onCompleted: Gui.SpinnerTimer.attach(this) } })");
    EXPECT_TRUE(becomes("Gui.SpinnerTimer.rotation > 0"));
    // Hiding is enough to stop the timer, and it does so at once, without an event loop in
    // between.
    run("loader.visible = false");
    EXPECT_EQ(run("Gui.SpinnerTimer.running"), false);
    // Shown again and then removed in one script: the timer must not run on for an item that no
    // longer exists.
    run("loader.visible = true; loader.active = false");
    EXPECT_TRUE(becomes("!Gui.SpinnerTimer.running"));
}

TEST_F(Components, AModalLayerAsksBeforeItCloses)
{
    show(R"(Gui.ModalDialog { id: modal }
            Component { id: form; Item { implicitWidth: 100; implicitHeight: 100
                signal closeRequested(int reason)
                property alias field: field
                Gui.TextField { id: field; width: 50 } } })");
    // The callback is asked for each wish to close and agrees only to ButtonReason. The reason is
    // logged before the answer, so refused attempts can be seen as well.
    run("modal.showDialog(form, reason => { log.push(reason); return reason === Gui.ModalDialog.ButtonReason }, true)");
    // Waits until the layer has faded in, so that the clicks below meet it fully open.
    ASSERT_TRUE(becomes("modal.item.parent.opacity === 1"));
    EXPECT_EQ(run("modal.item.field.activeFocus"), true);

    // The form of 100 by 100 stands in the middle of the 600 by 500 window, from (250, 200) to
    // (350, 300). This click lands inside it and asks for nothing; the next one, at (5, 5), lands
    // outside.
    click(QPoint(340, 290));
    click(QPoint(5, 5));
    press(Qt::Key_Escape);
    run("modal.item.closeRequested(Gui.ModalDialog.ButtonReason)");
    // Four actions but three reasons: 0 for the click outside, 2 for Escape and 1 for the button.
    // The first two were refused, or the later ones would have found no open layer.
    EXPECT_EQ(log(), "0 2 1");

    // While it is still closing.
    run("modal.showDialog(form)");
    // The new form has to open fully and take the keyboard, even though the old one was still on
    // its way out.
    ASSERT_TRUE(becomes("modal.item.parent.opacity === 1 && modal.item.field.activeFocus"));
    // No callback was given this time, so Escape closes the layer without a question.
    press(Qt::Key_Escape);
    EXPECT_TRUE(becomes("!modal.active && !modal.item"));
}

// Qt 6.4's Loader refuses a component that is bound to the file that declares it; the modal layer and the holder
// that stands in for a Loader make it all the same, and size it as a Loader does.
TEST_F(Components, AComponentBoundToItsFileIsShownAsALoaderShowsAnother)
{
    // The holder named given has a size of its own and passes it on to its item. The one named
    // taken has none and takes the size of its item. The form reads root.side from the file around
    // it, which is what binds it to that file.
    show(R"(property int side: 80
            Gui.ModalDialog { id: modal }
            Component { id: form; Item { implicitWidth: root.side; implicitHeight: root.side; signal closeRequested(int reason) } }
            Gui.BoundLoader { id: given; width: 30; height: 40; givesWidth: true; givesHeight: true; sourceComponent: form }
            Gui.BoundLoader { id: taken; sourceComponent: form; onLoaded: log.push(item.width) })",
         "1.1", "pragma ComponentBehavior: Bound");
    run("modal.showDialog(form)");
    ASSERT_TRUE(becomes("modal.active && modal.item.parent.opacity === 1"));
    // The item in given is 30 by 40 as told, while the holder's implicit width stays the 80 that
    // the item would like. The modal layer and taken use that 80 as it is.
    EXPECT_EQ(run("[modal.item.width, given.item.width, given.item.height, given.implicitWidth, taken.width].join()"),
              "80,30,40,80,80");

    // An inactive holder has no item and no width: the null item joins as an empty text, hence the
    // leading comma. The modal layer follows its form from 80 to 90.
    run("root.side = 90; taken.active = false");
    EXPECT_EQ(run("[taken.item, taken.width, modal.item.parent.width].join()"), ",0,90");
    run("taken.active = true");
    // onLoaded ran twice: at the start with a width of 80, and after the holder became active
    // again with the new 90.
    EXPECT_EQ(log(), "80 90");
    press(Qt::Key_Escape);
    EXPECT_TRUE(becomes("!modal.active && !modal.item"));
}

TEST_F(Components, MessagesWaitTheirTurnUnlessTheyAreUrgent)
{
    // The pictures and the look of the box are replaced by the least that works. post() sets the
    // properties on the box itself and then opens it, so the box has to note the values of a
    // message at that moment: the next post() overwrites them.
    show(R"(Component { id: button; Gui.TextButton {} }
            Gui.MessageDialog { id: box
                closeButtonSource: ""; iconSourceByType: type => ""; buttonComponentByType: type => button
                contentComponent: Gui.BoundLoader { property string title; property Component buttonRow; sourceComponent: buttonRow }
                function post(properties) { Object.assign(box, properties); openDialog() } })");
    // All three are posted in one script. Only the first is shown; the others wait.
    run(R"(box.post({ title: "first" })
           box.post({ title: "second", closable: false, buttons: [{ text: "OK", action: () => log.push("chosen") }] })
           box.post({ title: "third" }))");
    EXPECT_EQ(run("box.content.title"), QVariant("first"));
    // An urgent message does not queue but takes the place of the one on show.
    run("box.post({ title: 'urgent', priority: Gui.MessageDialog.Highest })");
    EXPECT_EQ(run("box.content.title"), QVariant("urgent"));

    press(Qt::Key_Escape);
    // With the urgent message closed, the queue goes on with the second. The first, which it had
    // replaced, does not come back.
    ASSERT_TRUE(becomes("box.opened && box.content.title === 'second'"));
    // The second message is not closable, so Escape leaves it open and only its button ends it.
    // Had Escape worked, the click below would find no button that logs "chosen".
    press(Qt::Key_Escape);
    click("box.content.item.children[0]");
    EXPECT_EQ(log(), "chosen");
    ASSERT_TRUE(becomes("box.opened && box.content.title === 'third'"));
    // A click outside closes the third message. Only the second had set closable to false, so that
    // does not carry over to the message after it.
    click(QPoint(5, 5));
    EXPECT_TRUE(becomes("!box.opened"));
}

TEST_F(Components, FieldsFilterTypingAndSkipSeparators)
{
    // The list runs alongside the model of the combo box: the entry at index 1 marks the empty
    // text there as a separator.
    view.rootContext()->setContextProperty("entries",
                                           QVariantList{QVariant::fromValue(Gui::ComboBoxItemData{.label = "a"}),
                                                        QVariant::fromValue(Gui::ComboBoxItemData{.isSeparator = true}),
                                                        QVariant::fromValue(Gui::ComboBoxItemData{.label = "b"})});
    // The pattern matches whatever is not a digit, and it applies to the first text as well: "1a2
    // 3" becomes "123".
    show(R"(Gui.TextField { id: field; removePattern: /[^0-9]/; text: "1a2 3" }
            Gui.ComboBox { id: combo; y: 50; model: ["a", "", "b"]; variantList: entries })");
    click("field");
    press(Qt::Key_Home);
    for (const Qt::Key key : {Qt::Key_7, Qt::Key_X, Qt::Key_8})
        press(key);
    // Typed at the start: 7 and 8 stay and X is removed. The cursor keeps its place as X goes, so
    // 8 lands right behind 7.
    EXPECT_EQ(run("field.text"), QVariant("78123"));

    click("combo");
    ASSERT_TRUE(becomes("combo.popup.opened"));
    // One step from "a" passes over the separator and reaches "b". The Up further down makes the
    // same jump back with the popup closed.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(run("combo.currentText"), QVariant("b"));
    press(Qt::Key_Up);
    EXPECT_EQ(run("combo.currentText"), QVariant("a"));
}

TEST_F(Components, TheTextCursorStopsBlinkingWithoutInputStaysShownAndBlinksAgainAtTheNext)
{
    using namespace std::chrono_literals;
    QStyleHints& hints = *QGuiApplication::styleHints();
    constexpr int flashTime = 100; // The desktop's, short so that a blink is soon seen.
    // Set before the blink timeout is made, as this is the value that the timeout has to give back
    // later.
    hints.setCursorFlashTime(flashTime);
    // Counted on this thread, whichever thread draws.
    int frames = 0;
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &view, [&] { ++frames; }, Qt::QueuedConnection);
    // Blinking stops after 2 s without input. It is held by a pointer so that the test can end it
    // early and see what it leaves behind.
    auto blink = std::make_unique<Gui::CursorBlinkTimeout>(2s);
    show(R"(Gui.TextField { id: field; focus: true; text: "Typed" }
            Gui.TextField { id: other; y: 60; text: "Other" })");
    run("field.forceActiveFocus()");

    // Run at the start and after every input. An ASSERT in here leaves only the lambda and not the
    // test, though the failure is still recorded.
    const auto stopsWithTheCursorShown = [&] {
        ASSERT_TRUE(support::waitUntil([&] { return hints.cursorFlashTime() == 0; }));
        // One frame shows the cursor steady; a blink would draw one every half of the flash time.
        frames = 0;
        // Half a second is five flash times, in which a blinking cursor would draw about ten
        // frames. Here the wait is expected to run out.
        EXPECT_FALSE(support::waitUntil([&] { return frames > 1; }, std::chrono::milliseconds(5 * flashTime)));
        const QString focused = run("field.activeFocus ? 'field' : 'other'").toString();
        // The cursor's place in window coordinates, rounded outwards to whole pixels. The copies
        // below are a pixel wider on either side, as the cursor itself is very thin.
        const QRect cursor =
            run(focused + ".mapToItem(null, " + focused + ".cursorRectangle)").toRectF().toAlignedRect();
        const QImage shown = view.grabWindow().copy(cursor.adjusted(-1, 0, 1, 0));
        // The same spot is grabbed once more with the cursor hidden. If both pictures were alike,
        // the cursor had stopped in its dark half.
        run(focused + ".cursorVisible = false");
        EXPECT_NE(view.grabWindow().copy(cursor.adjusted(-1, 0, 1, 0)), shown) << "the cursor is not shown";
        run(focused + ".cursorVisible = true");
    };
    stopsWithTheCursorShown();

    // Shift types nothing and still counts as input. The last way involves no key or mouse event
    // at all: only the focus moves.
    const std::pair<const char*, std::function<void()>> inputs[] = {
        {"a key", [&] { press(Qt::Key_Shift); }},
        {"a click", [&] { click("field"); }},
        {"the keyboard moved by the program", [&] { run("other.forceActiveFocus()"); }},
    };
    for (const auto& [input, give] : inputs) {
        SCOPED_TRACE(input);
        give();
        // The blinking is back as soon as the input has been handled; no wait is needed.
        EXPECT_EQ(hints.cursorFlashTime(), flashTime);
        frames = 0;
        // Four frames are more than the single one that a steady cursor may cause, so they show
        // that it blinks.
        EXPECT_TRUE(support::waitUntil([&] { return frames >= 4; })) << "it does not blink again";
        stopsWithTheCursorShown();
    }
    // At this point blinking is stopped and the flash time is 0, so the destructor has to restore
    // the 100 itself.
    blink.reset();
    EXPECT_EQ(hints.cursorFlashTime(), flashTime) << "the desktop's blinking is not given back";
    // A negative value drops the override, and the platform's own flash time applies again for
    // later tests.
    hints.setCursorFlashTime(-1);
}

TEST_F(Components, TheHighlightedEntryOfAnOpenComboBoxSaysItIsChosenAsUpAndDownMoveIt)
{
    show(R"(Gui.ComboBox { id: combo; model: ["Newest", "Oldest", "Most viewed"] })");
    click("combo");
    ASSERT_TRUE(becomes("combo.popup.opened"));
    QAccessible::setActive(true);
    // Collects the names of the selected elements in the whole window, so a list of one name also
    // says that no other entry claims to be chosen.
    const auto chosen = [&] { return support::selectedNames(QAccessible::queryAccessibleInterface(&view)); };
    EXPECT_EQ(chosen(), QStringList{"Newest"});
    press(Qt::Key_Down);
    EXPECT_EQ(chosen(), QStringList{"Oldest"});
    press(Qt::Key_Down);
    // Down reaches "Most viewed" and Up returns to "Oldest", which shows that an entry gives up
    // its selected state when it is left.
    press(Qt::Key_Up);
    EXPECT_EQ(chosen(), QStringList{"Oldest"});
}

TEST_F(Components, TheTabOfTheShownPageSaysItIsSelected)
{
    show(R"(Controls.TabBar { id: tabs; width: 300
                Controls.TabButton { text: "General"; Accessible.name: text }
                Controls.TabButton { text: "Proxy"; Accessible.name: text } })",
         "1.1", "import QtQuick.Controls as Controls");
    QAccessible::setActive(true);
    const auto tab = [&](int index) {
        return QAccessible::queryAccessibleInterface(run(QString("tabs.itemAt(%1)").arg(index)).value<QObject*>());
    };
    const auto chosen = [&] { return support::selectedNames(QAccessible::queryAccessibleInterface(&view)); };
    ASSERT_TRUE(tab(0) && tab(1));
    EXPECT_EQ(tab(0)->role(), QAccessible::PageTab);
    EXPECT_EQ(chosen(), QStringList{"General"});
    run("tabs.currentIndex = 1");
    EXPECT_EQ(chosen(), QStringList{"Proxy"});
    // Underneath, a tab is a checkable button. It must be told as selectable and not as checked,
    // for the shown tab and for the other one.
    for (const int index : {0, 1}) {
        EXPECT_TRUE(tab(index)->state().selectable) << index;
        EXPECT_FALSE(tab(index)->state().checked) << index << " is a tab, not a check box";
    }
}

TEST_F(Components, OnlyTheItemWithTheKeyboardSaysItIsFocusedNotTheScopesAroundIt)
{
    show(R"(FocusScope { id: dialog; width: 300; height: 200; focus: true; Accessible.role: Accessible.Dialog
                Accessible.name: "Options"
                Gui.TextField { id: field; width: 200; focus: true; Accessible.name: "Link" } })");
    QAccessible::setActive(true);
    // In Qt Quick a focus scope has activeFocus whenever an item inside it has. Both are true
    // here, which is why the state told to screen readers cannot simply copy that property.
    ASSERT_TRUE(becomes("field.activeFocus && dialog.activeFocus"));
    const auto interfaceOf = [&](const char* id) {
        return QAccessible::queryAccessibleInterface(run(id).value<QObject*>());
    };
    EXPECT_TRUE(interfaceOf("field")->state().focused);
    EXPECT_FALSE(interfaceOf("dialog")->state().focused);
}

TEST_F(Components, AFieldThatHoldsASecretIsAPasswordTextWithItsNameAndNeverItsText)
{
    // As assistive technology comes after the window: Qt Quick items set up their accessibility when it does.
    show(R"(Gui.TextField { id: plain; width: 200; Accessible.name: "Login" }
            Gui.TextField { id: secret; y: 50; width: 200; echoMode: TextInput.Password
                            property string accessibleName: "Proxy password" }
            Gui.TextField { id: unnamed; y: 100; width: 200; echoMode: TextInput.PasswordEchoOnEdit })");
    QAccessible::setActive(true);
    const auto interfaceOf = [&](const char* id) {
        return QAccessible::queryAccessibleInterface(run(id).value<QObject*>());
    };
    const QString typed = "s3cret-pass";
    for (const char* id : {"plain", "secret", "unnamed"}) {
        // The click moves the keyboard to the field, so that the keys after it go there.
        click(id);
        for (const QChar character : typed)
            QTest::keyClick(&view, character.toLatin1());
    }

    QAccessibleInterface* const plain = interfaceOf("plain");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->state().passwordEdit);
    EXPECT_EQ(plain->text(QAccessible::Value), typed) << "a plain field reads out what it holds";

    // One loop for both kinds of secret field. The last one clicked was unnamed, so it is still
    // being edited when its text is asked for, and even then it must not give it away.
    for (const auto& [id, name] : {std::pair{"secret", "Proxy password"}, std::pair{"unnamed", "Password"}}) {
        SCOPED_TRACE(id);
        QAccessibleInterface* const field = interfaceOf(id);
        ASSERT_TRUE(field);
        EXPECT_EQ(field->role(), QAccessible::EditableText);
        EXPECT_TRUE(field->state().passwordEdit);
        EXPECT_TRUE(field->state().focusable);
        EXPECT_EQ(field->text(QAccessible::Name), name);
        EXPECT_THAT(field->text(QAccessible::Value).toStdString(), testing::Not(testing::HasSubstr("s3cret")));
        QAccessibleTextInterface* const text = field->textInterface();
        ASSERT_TRUE(text);
        // The length of 11 is told, so a user can hear how much was typed; the characters are not.
        EXPECT_EQ(text->characterCount(), typed.size()) << "the dots stand for each character";
        EXPECT_THAT(text->text(0, text->characterCount()).toStdString(), testing::Not(testing::HasSubstr("s3cret")));
        // The tree leads from the window to the field and back.
        ASSERT_TRUE(field->parent());
        // indexOfChild() returns -1 for an element that the parent does not know.
        EXPECT_GE(field->parent()->indexOfChild(field), 0);
    }
    EXPECT_TRUE(interfaceOf("unnamed")->state().focused);
}

TEST_F(Components, AGreyedControlSaysItIsDisabledAndIsNoStopOfTheKeyboardUntilItIsEnabled)
{
    // Greyed by itself, and as part of a greyed group.
    show(R"(Gui.TextButton { id: button; text: "Download"; enabled: false }
            Gui.TextField { id: field; y: 40; width: 200; enabled: false; Accessible.name: "Link" }
            Row { id: group; y: 80; enabled: false; Controls.Switch { id: toggle; text: "Sound" } }
            Controls.MenuItem { id: entry; y: 120; width: 200; text: "Export"; enabled: false }
            Gui.Label { id: label; y: 160; text: "Greyed words"; enabled: false })",
         "1.1", "import QtQuick.Controls as Controls");
    QAccessible::setActive(true);
    // An element without an interface fails the test and yields an empty state, so the loop goes
    // on to the next one and does not follow a null pointer.
    const auto stateOf = [&](const char* id) {
        QAccessibleInterface* const control = QAccessible::queryAccessibleInterface(run(id).value<QObject*>());
        EXPECT_TRUE(control) << id;
        return control ? control->state() : QAccessible::State();
    };
    for (const char* id : {"button", "field", "toggle", "entry", "label"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(stateOf(id).disabled);
        EXPECT_FALSE(stateOf(id).focusable);
    }

    // The switch is not named here: it was disabled only through its group and comes back with it.
    // The label stays disabled, as a text takes no focus either way.
    run("button.enabled = field.enabled = group.enabled = entry.enabled = true");
    for (const char* id : {"button", "field", "toggle", "entry"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(stateOf(id).disabled);
        EXPECT_TRUE(stateOf(id).focusable);
    }
    // The tree is one: the interface of a control is the one that its parent counts among its children.
    QAccessibleInterface* const toggle = QAccessible::queryAccessibleInterface(run("toggle").value<QObject*>());
    ASSERT_TRUE(toggle && toggle->parent());
    // Compares the pointers: the parent has to lead to the very same interface and not to a second
    // one for the same item.
    EXPECT_EQ(toggle->parent()->child(toggle->parent()->indexOfChild(toggle)), toggle);
}

TEST_F(Components, AnErrorUnderAFieldIsItsDescriptionAndAnAlert)
{
    // The error shows only while the field holds "bad", and errorText follows its visibility, so
    // the text of the field alone drives the whole test. The field named early has its error from
    // the start.
    show(R"(Gui.TextField { id: field; objectName: "field"; width: 200; placeholderText: "Link"
                            errorText: error.visible ? error.text : "" }
            Gui.FieldError { id: error; objectName: "error"; y: 50; width: 200; visible: field.text === "bad"
                             text: "Invalid link" }
            Gui.TextField { id: early; y: 100; width: 200; placeholderText: "Day"; errorText: "Not a day" })");
    QAccessible::setActive(true);
    QAccessibleInterface* const field = QAccessible::queryAccessibleInterface(run("field").value<QObject*>());
    ASSERT_TRUE(field);
    // Without an error the placeholder serves as the description.
    EXPECT_EQ(field->text(QAccessible::Description), "Link");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(run("early").value<QObject*>())->text(QAccessible::Description),
              "Not a day")
        << "an error shown before assistive technology came";

    // The bindings are evaluated within this call, so the description can be read right after it.
    run("field.text = 'bad'");
    EXPECT_EQ(field->text(QAccessible::Description), "Invalid link");
    // Told as an alert: screen readers speak one as it is shown.
    QAccessibleInterface* const error = QAccessible::queryAccessibleInterface(run("error").value<QObject*>());
    ASSERT_TRUE(error);
    // The error is an element of its own besides being the field's description. Its name is the
    // text that is spoken.
    EXPECT_EQ(error->role(), QAccessible::AlertMessage);
    EXPECT_EQ(error->text(QAccessible::Name), "Invalid link");
    EXPECT_FALSE(error->state().invisible);

    run("field.text = 'good'");
    EXPECT_EQ(field->text(QAccessible::Description), "Link") << "a mended text leaves no error behind";
}

TEST_F(Components, ALabelIsReadOutByItsWordsWithoutMarkup)
{
    // The same kind of markup in two formats: in a styled text the tags go and "&amp;" becomes
    // "&", in a plain text the tags are the words themselves.
    show(R"(Gui.Label { id: styled; textFormat: Text.StyledText; text: "Subscribe: <b>alice &amp; bob</b>" }
            Gui.Label { id: plain; y: 30; textFormat: Text.PlainText; text: "<b>as typed</b>" }
            Gui.Label { id: empty; y: 60 })");
    QAccessible::setActive(true);
    const auto interfaceOf = [&](const char* id) {
        return QAccessible::queryAccessibleInterface(run(id).value<QObject*>());
    };
    EXPECT_EQ(interfaceOf("styled")->text(QAccessible::Name), "Subscribe: alice & bob");
    EXPECT_EQ(interfaceOf("styled")->role(), QAccessible::StaticText);
    EXPECT_EQ(interfaceOf("plain")->text(QAccessible::Name), "<b>as typed</b>") << "a plain text is its own words";
    EXPECT_EQ(run("empty.Accessible.ignored"), true) << "an empty label says nothing";
    // Puts an invisible mark on either side of the name, as is done to keep its writing direction
    // from affecting the words around it.
    run(QString("plain.text = 'Continue with \"%1@dance%2\"'").arg(QChar(0x2068)).arg(QChar(0x2069)));
    EXPECT_EQ(interfaceOf("plain")->text(QAccessible::Name), "Continue with \"@dance\"")
        << "the marks that keep a name's direction apart are not read out";
    // The keyboard never reaches a text, which therefore offers no focus.
    for (const char* id : {"styled", "plain"}) {
        EXPECT_FALSE(interfaceOf(id)->state().focusable) << id;
        // The interface for actions has to exist before its list is read. What must be missing is
        // only the action that sets the focus.
        ASSERT_TRUE(interfaceOf(id)->actionInterface()) << id;
        EXPECT_THAT(interfaceOf(id)->actionInterface()->actionNames(),
                    testing::Not(testing::Contains(QAccessibleActionInterface::setFocusAction())))
            << id;
    }
}

/// A way in which the control with the keyboard goes away.
struct Vanishing
{
    const char* name;
    const char* change;
};

// Runs the same test once for every way of vanishing, with all the helpers of the components'
// fixture.
class TheKeyboard : public Components, public testing::WithParamInterface<Vanishing>
{};

TEST_P(TheKeyboard, leavesAControlThatGoesAwayForTheNextAndNoKeyPressesIt)
{
    // The change is pasted into pressed() as script and runs when the first button is clicked,
    // while that click is still being handled. The FocusKeeper is what has to move the keyboard
    // on.
    show(R"(Gui.FocusKeeper {}
            Row { id: row
                Gui.IconButton { id: first; objectName: "first"; width: 30; height: 30; onClicked: log.push("first") }
                Gui.IconButton { id: second; objectName: "second"; width: 30; height: 30; onClicked: log.push("second") }
            }
            // The button goes at once, as a button that hides itself when pressed does.
            function pressed() { )" +
         QByteArray(GetParam().change) + R"( }
            Component.onCompleted: first.clicked.connect(pressed))");
    // Given as if by the Tab key, since the test is about someone who works with the keyboard.
    run("first.forceActiveFocus(Qt.TabFocusReason)");
    press(Qt::Key_Space);
    EXPECT_EQ(log(), "first");
    ASSERT_TRUE(becomes("second.activeFocus"))
        << "the keyboard is with "
        << (view.activeFocusItem() ? view.activeFocusItem()->metaObject()->className() : "none");
    press(Qt::Key_Return);
    // Only "second": the key went to the button that now has the keyboard, and the one that
    // vanished was not pressed again.
    EXPECT_EQ(log(), "second");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TheKeyboard,
    testing::Values(Vanishing{"Hidden", "first.visible = false"}, Vanishing{"Disabled", "first.enabled = false"},
                    // A closing popup gives the keyboard back to the control that opened it, now hidden.
                    Vanishing{"GivenItWhileHidden",
                              "first.visible = false; row.forceActiveFocus(); first.forceActiveFocus()"}),
    [](const testing::TestParamInfo<Vanishing>& info) { return info.param.name; });

TEST_F(Components, ATooltipFollowsTheMouseAndStaysInTheWindow)
{
    // The button stands in the bottom right corner, 40 pixels from the right edge, and its text is
    // repeated nine times. A tooltip placed simply at the mouse would leave the window.
    show(R"(Gui.Tooltip { id: tooltip }
            Gui.TextButton { x: 560; y: 480; text: "Go"; tooltipText: "A long explanation. ".repeat(9) })");
    // Lays the button out first, so that the mouse really moves onto it.
    view.grabWindow();
    QTest::mouseMove(&view, {565, 488});
    ASSERT_TRUE(becomes("tooltip.opacity === 1"));
    // The rectangle ends at 480, the top edge of the button: the tooltip has to fit into the width
    // of the window and also stay above the button.
    EXPECT_TRUE(QRectF(0, 0, 600, 480).contains(run("tooltip.mapToItem(null, tooltip.childrenRect)").toRectF()));
    QTest::mouseMove(&view, {5, 5});
    EXPECT_TRUE(becomes("!tooltip.visible"));
}

TEST_F(Components, TheScrollBarAndTheWheelStopAtTheEnds)
{
    show(
        R"(Flickable { id: page; width: 500; height: 400; contentHeight: 1000; Gui.PlainScrollHelper { flickable: page } }
            Gui.ScrollBar { x: 500; flickable: page })");
    // A click at the lower end of the bar moves the page by one step of 100.
    click(QPoint(510, 390));
    EXPECT_EQ(run("page.contentY"), 100);
    click(QPoint(510, 375));
    // Stopped at the end: 1000 of content less the 400 that are shown leaves 600 to scroll.
    EXPECT_EQ(run("page.contentY"), 600);

    // The wheel moves the page by its delta, upwards for a positive one: 600 - 120 is 480. Then
    // 480 + 500 would be 980 and is held at 600, and 600 - 900 is held at 0.
    for (const auto& [delta, position] : {std::pair{120, 480}, {-500, 600}, {900, 0}}) {
        QWheelEvent wheel({50, 50}, {50, 50}, {}, {0, delta}, {}, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view, &wheel);
        EXPECT_EQ(run("page.contentY"), position);
    }
}

TEST_F(Components, TheDatePickerOffersOnlyDaysInItsRange)
{
    // Months count from 0 in these dates: the picker starts at 10 February and allows 1 January to
    // 15 March at noon. day() searches the items below the picker for the one whose objectName is
    // the date.
    show(R"(Gui.DatePicker { id: picker; daysOrderLocale: Qt.locale("de_DE"); selectedDate: new Date(2021, 1, 10)
                minimumDate: new Date(2021, 0, 1); maximumDate: new Date(2021, 2, 15, 12)
                onDateClicked: log.push(Qt.formatDateTime(selectedDate, Qt.ISODate)) }
            function day(name, item = picker) {
                return item.objectName === name ? item : Array.from(item.children).map(child => day(name, child)).find(Boolean)
            })");
    // The page of February also shows the first days of March. This one is within the range, but
    // it belongs to another month and does nothing, so the log holds only 28 February.
    click("day('2021-03-02')");
    click("day('2021-02-28')");
    EXPECT_EQ(log(), "2021-02-28T00:00:00");

    press(Qt::Key_PageDown);
    // The latest day allowed lies in March, so there is no month to go on to.
    EXPECT_EQ(run("picker.nextAction.enabled"), false);
    // The pages slide. 1 March 2021 is a Monday, the first day of a German week, so it comes to
    // rest in the top row. Clicking earlier could hit a day in motion.
    ASSERT_TRUE(becomes("day('2021-03-01').mapToItem(picker, 0, 0).y === 74"));
    click("day('2021-03-16')");
    click("day('2021-03-15')");
    // The 16th is past the range and is not logged. The 15th is offered, though the range ends at
    // noon of that day.
    EXPECT_EQ(log(), "2021-03-15T00:00:00");
}

class Selection : public Components
{
protected:
    Selection()
    {
        view.rootContext()->setContextProperty("rows", &rows);
        view.rootContext()->setContextProperty("selection", &selection);
    }
    // The rows and the selection belong to this class and are destroyed before the base class runs
    // its own destructor. The content that uses them has to go before that.
    ~Selection() override { root.reset(); }

    // Calls the logic with a made-up mouse event, so no delegate has to be drawn or hit. The QML
    // shown must have an id named logic.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton)
    {
        run(QString("logic.itemClicked(%1, { modifiers: %2, button: %3 })")
                .arg(row)
                .arg(modifiers.toInt())
                .arg(button));
    }

    // Joins the letters of the selected rows in the order of the model, so "bd" means rows 1 and
    // 3.
    QString selected() const
    {
        QString names;
        for (int row = 0; row < rows.rowCount(); ++row)
            names += selection.isRowSelected(row) ? rows.stringList()[row] : "";
        return names;
    }

    QStringListModel rows{QString("a b c d e f g h i j").split(' ')};
    // Declared after the rows it points to, and so destroyed before them.
    Base::NotifySelectionModel selection{&rows};
};

TEST_F(Selection, InAGrid)
{
    // Tiles of 90 with gaps of 10 put three in a row of 300: abc, def, ghi and j alone. The view's
    // own key navigation is off, so that only the logic handles the keys.
    show(R"(GridView { id: tiles; width: 300; height: 200; model: rows; keyNavigationEnabled: false; delegate: Item {}
                       Keys.onPressed: event => logic.keyPressed(event) }
            Gui.SelectionLogic { id: logic; view: tiles; selectionModel: selection; grid: true; multiselect: true
                                 itemWidth: 90; itemHeight: 90; itemSpacing: 10 })");
    // The click picks b, Shift extends it to bcd, and Ctrl takes c out again. The right click hits
    // d, which is selected already, and leaves the selection alone.
    clickRow(1);
    clickRow(3, Qt::ShiftModifier);
    clickRow(2, Qt::ControlModifier);
    clickRow(3, {}, Qt::RightButton);
    EXPECT_EQ(selected(), "bd");
    // Moves on from c, the row of the last left click: Down goes from index 2 to 5, which is f,
    // and Shift with Right adds g.
    press(Qt::Key_Down);
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(selected(), "fg");
    press(Qt::Key_PageDown);
    EXPECT_EQ(selected(), "j");
    // The last row spans 300 to 390, without a gap below it. To show it whole in a height of 200
    // the view stops at 390 - 200 = 190.
    EXPECT_EQ(run("tiles.contentY"), 190);

    // In this mode a move with the keys leaves the selection as it is, and Space or a plain click
    // toggles one row. So j stays, and a and e join it.
    run("logic.multiselectAlternativeMode = true");
    press(Qt::Key_Home);
    press(Qt::Key_Space);
    clickRow(4);
    EXPECT_EQ(selected(), "aej");
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selected(), "abcdefghij");
}

TEST_F(Selection, InAList)
{
    show(R"(ListView { id: list; height: 200; model: rows; delegate: Item { height: 20 }
                       Keys.onPressed: event => logic.keyPressed(event) }
            Gui.ListViewSelectionLogic { id: logic; view: list; selectionModel: selection })");
    // The first click sets the fixed end of the range at d. Shift extends it to f, and Shift with
    // Up draws the other end back to e.
    clickRow(3);
    clickRow(5, Qt::ShiftModifier);
    press(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(selected(), "de");
    // With Ctrl only the current row moves, here to j, while d and e stay selected. Ctrl with
    // Space then adds j.
    press(Qt::Key_End, Qt::ControlModifier);
    press(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(selected(), "dej");
    // Unlike in the grid test, the right click hits a row that is not selected, which makes it the
    // only one selected.
    clickRow(0, {}, Qt::RightButton);
    EXPECT_EQ(selected(), "a");
    // A plain click on the view itself, beside the rows, clears the selection.
    run("logic.viewClicked({ button: Qt.LeftButton, modifiers: Qt.NoModifier })");
    EXPECT_EQ(selected(), "");
}

} // namespace
