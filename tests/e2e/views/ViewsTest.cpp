#include "ViewsTest.h"
#include "../ProgramTest.h"

#include <AppUtils/MetaTypeInit.h>
#include <Base/network/NetworkReachability.h>
#include <Base/qml/MetaTypeInit.h>
#include <Base/system/WinTaskbarController.h>
#include <Dravelin/QmlTypes.h>
#include <Dravelin/stacks/SingleMediaStack.h>
#include <Feedback/analytics/RunLogger.h>
#include <Feedback/news/NewsCenter.h>
#include <Feedback/news/NewsContentButtonItem.h>
#include <Gui/Translator.h>
#include <Gui/qml/MetaTypeInit.h>
#include <Gui/qml/ThemeFile.h>
#include <Notification/MetaTypeInit.h>
#include <corvane/downloader/ApplicationContext.h>
#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/context/HttpConnectionSettings.h>

#include <support/Wait.h>
#include <support/qt/AccessibleTree.h>
#include <support/qt/Contrast.h>
#include <support/qt/Qml.h>
#include <support/qt/TrayWatcherAnswer.h>

#include <algorithm>

#include <QAccessible>
#include <QDeadlineTimer>
#include <QDir>
#include <QMetaEnum>
#include <QQmlProperty>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

namespace views {
namespace {

using support::contrast;

/// The marks that keep a part of a text apart in its own direction, which a screen reader would read out.
const QRegularExpression directionMarks("[\\x{2066}-\\x{2069}]");

/// What assistive technology would stumble on in the accessible tree below `root`, a line for each: a control that the
/// keyboard reaches with no name, a name that holds markup, more than one focused object, and a state (focused,
/// checked) that is not the control's own, such as a greyed control that says it is enabled or may be focused.
/// Objects that are not shown are left out, with everything below them.
QStringList accessibilityFaults(QAccessibleInterface* root)
{
    // A tag needs a letter or a slash right after the "<", so "<b>New</b>" and "&amp;" match while
    // "3 < 5" does not.
    static const QRegularExpression markup("<[a-zA-Z/][^>]*>|&[a-z]+;");
    // Arrows and the like, which a view draws beside a text and a screen reader would read out.
    static const QRegularExpression symbol("[\\x{2190}-\\x{21FF}\\x{25A0}-\\x{25FF}]");
    // What a screen reader names a place by as the user enters it.
    static const QList<QAccessible::Role> namedRoles{QAccessible::Dialog, QAccessible::PageTabList,
                                                     QAccessible::PopupMenu, QAccessible::List};
    // What the keyboard has no business stopping at.
    static const QList<QAccessible::Role> inertRoles{QAccessible::StaticText, QAccessible::Client, QAccessible::Pane,
                                                     QAccessible::Section, QAccessible::NoRole};
    // The tree is walked breadth first: nodes are taken from the front and their children added at
    // the back, each with the path that leads to it, so that a fault tells where in the tree it
    // lies.
    QStringList faults;
    int focused = 0;
    QList<std::pair<QAccessibleInterface*, QString>> pending{{root, QString()}};
    while (!pending.isEmpty()) {
        const auto [node, path] = pending.takeFirst();
        const QAccessible::State state = node->state();
        // Leaving before the children are queued is what drops the whole subtree of a hidden
        // object.
        if (state.invisible)
            continue;
        const QString name = node->text(QAccessible::Name);
        QObject* const object = node->object();
        const QString here =
            QString("%1 > %2 '%3' (role %4)")
                .arg(path,
                     object ? QString(object->metaObject()->className()) + " " + object->objectName() : QString("?"))
                .arg(name)
                .arg(node->role());
        // A name of blanks only counts as no name.
        if (state.focusable && name.trimmed().isEmpty())
            faults << "no name: " + here;
        // The count rises only for focused nodes, as && stops before the increment for the others.
        // The first one passes, and the second and later ones are reported.
        if (state.focused && ++focused > 1)
            faults << "focused besides another: " + here;
        if (name.contains(markup))
            faults << "markup in the name: " + here;
        if (name.contains(symbol))
            faults << "a drawn symbol in the name: " + here;
        QStringList texts;
        for (const QAccessible::Text type : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
            texts << node->text(type);
        // The text interface holds the content of fields and labels, which need not be repeated in
        // the name, description or value.
        if (QAccessibleTextInterface* const text = node->textInterface())
            texts << text->text(0, text->characterCount());
        if (texts.join('\n').contains(directionMarks))
            faults << "marks of text direction in its texts: " + here;
        if (name.trimmed().isEmpty() && namedRoles.contains(node->role()))
            faults << "no name: " + here;
        if (node->role() == QAccessible::NoRole)
            faults << "no role: " + here;
        if (state.focusable && inertRoles.contains(node->role()))
            faults << "focusable but not a control: " + here;
        // Same role and same non-empty name as the parent: a screen reader would say the text
        // twice.
        if (QAccessibleInterface* const parent = node->parent();
            parent && parent->role() == node->role() && !name.isEmpty() && parent->text(QAccessible::Name) == name)
            faults << "a copy of its parent: " + here;
        // A bar shown with nothing to scroll is a fault as well. Range 0 to 100 at 40 passes; 0 to
        // 0 at 0 fails on least < most, and so does a bar without a value interface, which reads
        // as -1 of 0..0.
        if (node->role() == QAccessible::ScrollBar) {
            QAccessibleValueInterface* const value = node->valueInterface();
            const double least = value ? value->minimumValue().toDouble() : 0;
            const double most = value ? value->maximumValue().toDouble() : 0;
            const double now = value ? value->currentValue().toDouble() : -1;
            if (!(least < most && least <= now && now <= most))
                faults << QString("a shown scroll bar at %1 of %2..%3: ").arg(now).arg(least).arg(most) + here;
        }
        // From here on the accessible state is compared with the Qt Quick item behind it; objects
        // that are no items have nothing to compare with.
        if (const auto* const item = qobject_cast<const QQuickItem*>(object)) {
            // The two flags are opposites, so equal values mean a contradiction: disabled yet
            // enabled, or neither. A greyed item that still says it is focusable is reported too.
            if (state.disabled == item->isEnabled() || (state.disabled && state.focusable))
                faults << QString("disabled %1 and focusable %2 though the item is %3: ")
                                  .arg(state.disabled)
                                  .arg(state.focusable)
                                  .arg(item->isEnabled() ? "enabled" : "greyed") +
                              here;
            // An item may have no window, and then it cannot have the keyboard either.
            const bool hasKeyboard = item->window() && item->window()->activeFocusItem() == item;
            if (state.focusable && state.focused != hasKeyboard)
                faults << QString("focused %1 though the item %2: ").arg(state.focused).arg(hasKeyboard) + here;
            // An item without this property gives an invalid value, which reads as false for a tab
            // and is ruled out by isValid() for other controls.
            const QVariant checked = item->property("checked");
            // The tab of the shown page is the selected one.
            if (node->role() == QAccessible::PageTab) {
                // A tab tells its state through selected alone, so checked must stay off even on
                // the tab of the shown page.
                if (state.checked || state.selected != checked.toBool())
                    faults << QString("tab checked %1 and selected %2 though the item %3: ")
                                      .arg(state.checked)
                                      .arg(state.selected)
                                      .arg(checked.toBool()) +
                                  here;
            } else if (item->property("checkable").toBool() && checked.isValid() &&
                       (!state.checkable || state.checked != checked.toBool()))
                faults << QString("checked %1 though the item %2: ").arg(state.checked).arg(checked.toBool()) + here;
        }
        // Each path contains that of its parent, so it is cut to 200 characters to keep the lines
        // from growing with the depth. The cut keeps the end nearest the root.
        for (int index = 0; index < node->childCount(); ++index) {
            if (QAccessibleInterface* const child = node->child(index))
                pending << std::pair{child, here.left(200)};
        }
    }
    return faults;
}

/// The texts that `window` shows to a sighted user: those of its text items that are visible, not transparent, and
/// within the window, as plain text.
QStringList shownTexts(const QQuickWindow& window)
{
    QStringList texts;
    // The window's rectangle in scene coordinates, whose origin is the top left corner of the
    // content.
    const QRectF inside(QPointF(), window.size());
    QList<QQuickItem*> pending{window.contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* const item = pending.takeFirst();
        // Opacity is the item's own value and is not inherited, so a transparent item has to end
        // the walk here for the texts below it to count as unseen.
        if (!item->isVisible() || item->opacity() == 0)
            continue;
        const QString text = item->property("text").toString();
        // The class is matched by name, which also takes in types derived from it. A text that is
        // only partly within the window counts as shown.
        if (item->inherits("QQuickText") && !text.trimmed().isEmpty() &&
            inside.intersects(item->mapRectToScene(item->boundingRect()))) {
            // Rich text is reduced to what is drawn: "<b>Two</b>  clips" gives "Two clips". Text
            // that does not look rich is kept as it is, since reading it as HTML could swallow
            // characters such as "<".
            QTextDocument document;
            document.setHtml(text);
            texts << (Qt::mightBeRichText(text) ? document.toPlainText() : text).simplified();
        }
        pending << item->childItems();
    }
    return texts;
}
} // namespace

// Collects names, descriptions, values and shortcuts from the root down, breadth first, skipping
// hidden objects with what is below them. Duplicates stay in the list, and the texts are not
// trimmed or changed, so a caller can look for an exact one.
QStringList accessibleTexts(QAccessibleInterface* root)
{
    QStringList texts;
    QList<QAccessibleInterface*> pending{root};
    while (!pending.isEmpty()) {
        QAccessibleInterface* const node = pending.takeFirst();
        if (node->state().invisible)
            continue;
        for (const QAccessible::Text type : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
            if (const QString text = node->text(type); !text.isEmpty())
                texts << text;
        // A key binding, such as "<Shift><Control>o", as the shortcut that a menu entry shows: "Shift+Ctrl+O".
        if (QAccessibleActionInterface* const actions = node->actionInterface())
            for (const QString& action : actions->actionNames())
                for (QString binding : actions->keyBindingsForAction(action)) {
                    if (binding.isEmpty())
                        continue;
                    binding.replace("<Shift>", "Shift+")
                        .replace("<Control>", "Ctrl+")
                        .replace("<Alt>", "Alt+")
                        .replace("<Super>", "Meta+");
                    // The place after the last "+", or 0 when there is none because lastIndexOf
                    // gives -1. For "Shift+Ctrl+o" it is 11, so only the "o" is raised; a bare
                    // "f5" becomes "F5".
                    const qsizetype key = binding.lastIndexOf('+') + 1;
                    texts << binding.left(key) + binding.mid(key).toUpper();
                }
        for (int index = 0; index < node->childCount(); ++index)
            if (QAccessibleInterface* const child = node->child(index))
                pending << child;
    }
    return texts;
}

// Both rectangles are mapped to the scene first, so the items need not be related. Touching edges
// count as inside; an inner item that sticks out on any side does not.
bool liesInside(const QQuickItem* inner, const QQuickItem* outer)
{
    return outer->mapRectToScene(outer->boundingRect()).contains(inner->mapRectToScene(inner->boundingRect()));
}

// Sets up what has to exist before any QML is loaded. The news center and the translator are made
// only if there is none yet, so that a later test in the same process uses those of an earlier
// one. The network reachability is made anew each time and paired with the release in the
// destructor.
ViewsTest::ViewsTest() : opener(e2e::recordCalls("xdg-open"))
{
    Base::NetworkReachability::create(corvane::http::HttpApplicationContext(pools.getIoContext().get_executor()),
                                      QStringList());
    // The program always makes its news center; this one fetches nothing.
    if (!Feedback::NewsCenter::isCreated())
        Feedback::NewsCenter::create(nullptr, QString());
    if (!Gui::Translator::instance())
        Gui::Translator::createInstance("Pelmora", "en");
    // As the program's build gives its version, which the About window tells.
    QCoreApplication::setApplicationVersion("26.0.0.1090");
    // Set before makeScene, which passes the application version to the update manager.
    dialogHost.reset(Mvvm::Qml::Dialog::createInstance());
    for (const char* path : {"qrc:/base/qml", "qrc:/gui/qml", "qrc:/notification/Gui", "qrc:/AppUtils/Qml",
                             "qrc:/Vitrel/Qml", "qrc:/ardenobase/Qml", "qrc:/SubscriptionDownloader/Gui",
                             "qrc:/SubscriptionDownloader/View", "qrc:/Dravelin/View", "qrc:/qml"}) {
        view.engine()->addImportPath(path);
        // Windows of their own, such as About, have an engine of their own.
        Mvvm::Qml::Dialog::addImportPath(path);
    }
    Gui::Qml::ThemeFile::choose(QUrl("qrc:/Gui/Theme.qml"));
    // The threaded render loop reports its frames from its own thread.
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &view, [this] { ++framesDrawn; }, Qt::DirectConnection);
}

// The order matters: users go before what they use. Objects that were never made, because a test
// took the other way of starting, are null, and resetting them does nothing.
ViewsTest::~ViewsTest()
{
    // Unloads the QML first, so that its bindings are gone before the view models they read.
    view.setSource({});
    scene.reset();
    main.reset();
    login.reset();
    stacksImport.reset();
    stacksExport.reset();
    // Goes after stacksImport, which was built on a reference to it.
    importedStacks.reset();
    // Set only by loadLibrary.
    if (libraryLoad)
        libraryLoad->stop();
    // Outlives importedStacks, whose pointer to these settings does not own them.
    standInSettings.reset();
    // With no allowed texts the matcher accepts nothing, so a single warning fails the test. The
    // check comes after the teardown above, so warnings raised by that count too.
    std::vector<testing::Matcher<std::string>> allowed;
    for (const std::string& warning : allowedWarnings)
        allowed.push_back(testing::HasSubstr(warning));
    EXPECT_THAT(warnings.all(), testing::Each(testing::AnyOfArray(allowed)));
    Base::NetworkReachability::release();
}

void ViewsTest::show(const std::function<void()>& prepare)
{
    makeScene();
    // Needed before the calls of set below, which write to this object.
    viewModel = scene->property("viewModel").value<QObject*>();
    standInSettings = std::make_unique<Dravelin::ViewModel::Settings>(
        std::make_shared<corvane::http::HttpConnectionSettings>(), updates);
    settings = standInSettings.get();
    // Loaded before the settings are handed to the view model, so the view does not start from
    // values that change right after.
    settings->restore();
    set("settingsViewModel", QVariant::fromValue(settings));
    set("filtersViewModel", QVariant::fromValue(&filters));
    // Shared with nobody: the test owns both.
    importedStacks = std::make_unique<Dravelin::ViewModel::MediaStackListViewModel>(
        QSharedPointer<Dravelin::ViewModel::Settings>(settings, [](auto*) {}),
        QSharedPointer<Dravelin::ViewModel::SearchFilters>(&filters, [](auto*) {}));
    // Keeps to the list made just above, so the list must be made first and destroyed later.
    stacksImport = std::make_unique<Dravelin::ViewModel::StacksImport>(*importedStacks);
    stacksExport = std::make_unique<Dravelin::ViewModel::StacksExport>();
    set("stacksImport", QVariant::fromValue(stacksImport.get()));
    set("stacksExport", QVariant::fromValue(stacksExport.get()));
    staging = scene->property("stage").value<QObject*>();
    if (prepare)
        prepare();
    // Comes after `prepare`, as it uses the application context of the settings.
    startLogin();
    openWindow();
}

// Shows the window over the real Main. It does not wait for the library; a test that needs it
// calls awaitLibrary next.
void ViewsTest::showOverTheCore(const std::function<void()>& prepare, Run run)
{
    startCore(prepare, run);
    openWindow();
}

// Starts Main without a window. Unlike in show, `prepare` runs before the view model exists:
// viewModel and settings are assigned only at the end, so it can arrange files or the environment
// but not reach this Main.
void ViewsTest::startCore(const std::function<void()>& prepare, Run run)
{
    makeScene();
    // As the program does before its window: an uncounted run reads as the run before the first, which offers
    // signing in a few seconds after the start, a notice among the test's own.
    Feedback::RunLogger::logRun(/*openInstallPage=*/false, /*sendStatistics=*/false);
    if (prepare)
        prepare();
    main = std::make_unique<Main>(std::make_shared<corvane::http::HttpConnectionSettings>(),
                                  AppUtils::MainServices{.updateManager = updates}, QString(), QString());
    main->initialize();
    // Only Run::Later changes anything here; otherwise Main decides about the onboarding itself.
    if (run == Run::Later)
        main->setShowOnboarding(false);
    // Plain pointers into Main, which owns them, so they are valid only as long as `main` is.
    viewModel = main.get();
    settings = main->settingsViewModel();
}

// Needs both startCore, since it reads `main`, and an open window, since settle waits for a frame.
// On failure the message gives the name of the state that loading stopped in.
void ViewsTest::awaitLibrary()
{
    EXPECT_TRUE(support::waitUntil([&] { return main->state() == Main::DoneState; }))
        << "the library never loaded: " << QMetaEnum::fromType<Main::State>().valueToKey(main->state());
    settle();
}

// Built from the home folder of the running user: with a home of /tmp/h it is
// /tmp/h/Videos/Pelmora. The folder is not created here.
std::filesystem::path outputFolder()
{
    return QDir::home().filePath("Videos/Pelmora").toStdString();
}

void ViewsTest::makeScene()
{
    // Created in the view's own engine, so that the scene and the window share QML singletons.
    scene = support::createQmlFile(*view.engine(), QUrl("qrc:/qml/standins/Scene.qml"));
    updates = QSharedPointer<SoftwareUpdate::Manager>::create(
        "pelmora/pelmora", "Pelmora", QCoreApplication::applicationVersion(), /*appCast=*/QString(),
        corvane::http::HttpApplicationContext(pools.getIoContext().get_executor()));
}

// Loads Main.qml and returns when the window is active and still. viewModel must be set by then. A
// failed ASSERT leaves only this method, so a caller that goes on would do so without a usable
// window.
void ViewsTest::openWindow()
{
    // Has to come before setSource, because initial properties are given to the root object as it
    // is created.
    view.setInitialProperties({{"viewModel", QVariant::fromValue(viewModel)}});
    // Ties the size of the root object to that of the window, which resizeTo waits for.
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl("qrc:/View/Main.qml"));
    ASSERT_TRUE(view.rootObject()) << view.errors().value(0).toString().toStdString();
    theme = scene->property("theme").value<QObject*>();
    ASSERT_TRUE(theme);
    // The window starts at the smallest size that the QML itself asks for, where a layout is most
    // likely to run out of room.
    view.resize(view.rootObject()->property("dialogMinWidth").toInt(),
                view.rootObject()->property("dialogMinHeight").toInt());
    view.show();
    // Exposure is awaited before activation is asked for, and activation before settle, since a
    // window that is not exposed draws no frames.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, static_cast<int>(support::patience.count())));
    view.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view, static_cast<int>(support::patience.count())));
    settle();
}

// Replaces the login of the view model, also while the window is open. The new object is set on
// the view model before `login` takes it over, so the old one is destroyed only when the property
// no longer points to it.
void ViewsTest::startLogin(std::chrono::milliseconds keyringTimeout)
{
    auto started = std::make_unique<Dravelin::ViewModel::Login>(keyringTimeout);
    started->init(settings->applicationContext());
    set("loginViewModel", QVariant::fromValue(started.get()));
    login = std::move(started);
}

// Checks `shown` in three ways: its accessible tree has no faults, it holds each of `said`, and it
// holds what is drawn. `place` names the window or page in the messages and in the screenshot's
// file name. Any window will do, not just the view of the test.
void ViewsTest::expectScreenReaderReads(QQuickWindow& shown, const QString& place, const QStringList& said)
{
    // Qt Quick's items set up their accessible roles and names when assistive technology comes.
    QAccessible::setActive(true);
    QAccessibleInterface* const window = QAccessible::queryAccessibleInterface(&shown);
    ASSERT_TRUE(window);
    const QStringList faults = accessibilityFaults(window);
    EXPECT_THAT(faults, testing::IsEmpty()) << place.toStdString() << ":\n" << faults.join('\n').toStdString();
    // Each of `said` must equal a whole accessible text, while a drawn text below need only occur
    // within them.
    const QStringList texts = accessibleTexts(window);
    for (const QString& text : said)
        EXPECT_THAT(texts, testing::Contains(text)) << place.toStdString();
    // Line breaks and runs of blanks become single blanks, as in shownTexts, so both sides compare
    // alike: a drawn "Two clips" is found in an accessible "Two\nclips, done".
    const QString read = texts.join('\n').simplified();
    QStringList unread;
    // The marks of text direction order what is drawn, and are not read.
    for (const QString& text : shownTexts(shown))
        if (!read.contains(QString(text).remove(directionMarks)))
            unread << text;
    EXPECT_THAT(unread, testing::IsEmpty()) << place.toStdString() << ": shown but not read";
    if (const QString folder = qEnvironmentVariable("PELMORA_SCREENSHOTS"); !folder.isEmpty())
        shown.grabWindow().save(QDir(folder).filePath("accessible-" + place + ".png"));
}

// Waits for the box, and gives an empty string if none comes, so that the caller's comparison
// fails instead of a null item being read.
QString ViewsTest::messageBoxText()
{
    if (!support::waitUntil([&] { return item("messageBoxText") != nullptr; }))
        return {};
    return item("messageBoxText")->property("text").toString();
}

// Lets the box finish opening before the key is sent, and then waits until it is gone, so that the
// next step of a test does not meet it.
void ViewsTest::closeMessageBox(Qt::Key pressed)
{
    settle();
    key(pressed);
    EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxText"); })) << "the message box stays";
}

// Waits until the window is still and what it shows is up to date. Two waits are needed: the end
// of the animations, and then a frame drawn afterwards. The window must be exposed, or the second
// one fails.
void ViewsTest::settle()
{
    EXPECT_TRUE(support::waitUntil([&] { return !animating(); })) << "an animation does not end";
    // Taken before the update is asked for, so that a frame that is done at once still counts. The
    // counter rises on the render thread.
    const int drawn = framesDrawn;
    view.update();
    EXPECT_TRUE(support::waitUntil([&] { return framesDrawn > drawn; })) << "the window draws no frame";
}

// The window system may apply a size later or not at all, so both the window and its root object
// are awaited before the layout is taken as done.
void ViewsTest::resizeTo(const QSize& size)
{
    view.resize(size);
    EXPECT_TRUE(support::waitUntil([&] { return view.size() == size && view.rootObject()->size() == QSizeF(size); }))
        << "the window stays at " << view.width() << "x" << view.height();
    settle();
}

// Follows two kinds of children. Animations, transitions and behaviors are no items and are found
// only among the object children, while an item may have a visual parent other than its owner and
// is then found only among the child items.
QList<QObject*> ViewsTest::windowObjects() const
{
    QList<QObject*> found;
    QList<QObject*> pending{view.contentItem()};
    QSet<QObject*> seen;
    while (!pending.isEmpty()) {
        QObject* const object = pending.takeFirst();
        // Many items are reached both ways; without this check their subtrees would be walked
        // again and again.
        if (seen.contains(object))
            continue;
        seen.insert(object);
        found << object;
        pending << object->children();
        if (auto* const item = qobject_cast<QQuickItem*>(object))
            for (QQuickItem* const child : item->childItems())
                pending << child;
    }
    return found;
}

// Tells whether anything in the window is still on its way to its final state. A property that an
// object does not have reads as false or 0, so each kind can be asked for just the names it may
// have.
bool ViewsTest::animating() const
{
    return std::ranges::any_of(windowObjects(), [](const QObject* object) {
        // An endless animation, such as a busy indicator, has a negative loop count. It is left
        // out, or settle would wait in vain for it to stop.
        if (object->inherits("QQuickAbstractAnimation"))
            return object->property("running").toBool() && object->property("loops").toInt() > 0;
        if (object->inherits("QQuickTransition") || object->inherits("QQuickStackView"))
            return object->property("running").toBool() || object->property("busy").toBool();
        // A popup is visible from the start of its enter transition to the end of its exit
        // transition, but opened only in between. The two differ just while one of them runs.
        if (object->inherits("QQuickPopup"))
            return object->property("visible").toBool() != object->property("opened").toBool();
        if (object->inherits("QQuickBehavior")) {
            // A Behavior runs its animation until the property it watches reaches its target.
            const QVariant target = object->property("targetValue");
            const auto watched = object->property("targetProperty").value<QQmlProperty>();
            // A property at 0.4 with a target of 1 is still moving. A behavior that has not been
            // triggered yet has no valid target and counts as still.
            return target.isValid() && watched.isValid() && watched.read() != target;
        }
        return false;
    });
}

// The singleton belongs to an engine, so it is looked up by its registered name in the engine of
// the view, giving the same object that the QML uses.
bool ViewsTest::taskbarProgressShown()
{
    const int type = qmlTypeId("corvane.base", 1, 0, "Taskbar");
    return view.engine()->singletonInstance<WinTaskbarController*>(type)->progressVisible();
}

// The root object holds dialogCanClose as a JavaScript function, called here without arguments. An
// exception in it comes back as an error value, which would read as true, so it is thrown on as a
// C++ exception.
bool ViewsTest::windowMayClose()
{
    const QJSValue result = view.rootObject()->property("dialogCanClose").value<QJSValue>().call();
    if (result.isError())
        throw std::runtime_error("dialogCanClose: " + result.toString().toStdString());
    return result.toBool();
}

// Gives the index of the first menu in the bar that is visible, or -1 if none is open.
int ViewsTest::openMenu()
{
    for (int index = 0; index < inView("menuBar")->property("count").toInt(); ++index) {
        if (menu(index)->property("visible").toBool())
            return index;
    }
    return -1;
}

QObject* ViewsTest::menu(int index)
{
    return support::call(*inView("menuBar"), "menuAt", {index}).value<QObject*>();
}

// The title drawn in the bar, which can be clicked; menu gives the popup that belongs to it.
QQuickItem* ViewsTest::menuTitle(int index)
{
    return support::call(*inView("menuBar"), "itemAt", {index}).value<QQuickItem*>();
}

QQuickItem* ViewsTest::entryOf(QObject* menu, int index)
{
    return support::call(*menu, "itemAt", {index}).value<QQuickItem*>();
}

// Gives null for an entry that opens no submenu.
QObject* ViewsTest::subMenuOf(QObject* menu, int index)
{
    return support::call(*menu, "menuAt", {index}).value<QObject*>();
}

// `name` is a property of the root object, not an objectName, and one that is missing throws
// before anything is opened.
void ViewsTest::popUp(const char* name)
{
    stage("popUp", QVariant::fromValue(inView(name)));
    settle();
}

// Throws for a property that is missing or null, so callers can use the result without a check.
QObject* ViewsTest::inView(const char* name) const
{
    QObject* const found = view.rootObject()->property(name).value<QObject*>();
    if (!found)
        throw std::runtime_error(std::string("the window has no ") + name);
    return found;
}

// setProperty gives false for a name the object does not declare, and for a value of a type it
// cannot take. Throwing then keeps a mistyped name from passing as a dynamic property that no
// binding reads.
void ViewsTest::set(const char* name, const QVariant& value)
{
    if (!viewModel->setProperty(name, value))
        throw std::runtime_error(std::string("the stand-in takes no ") + name + " of " + value.typeName());
}

// The counterpart of inView for the view model: it never returns null.
QObject* ViewsTest::part(const char* name) const
{
    QObject* const found = viewModel->property(name).value<QObject*>();
    if (!found)
        throw std::runtime_error(std::string("the stand-in has no ") + name);
    return found;
}

QObject* ViewsTest::stack(int row)
{
    return stage("stack", row).value<QObject*>();
}

QObject* ViewsTest::clip(int row, int index)
{
    return stage("item", row, index).value<QObject*>();
}

QObject* ViewsTest::mediaOf(QObject* stack)
{
    return stack->property("mediaList").value<QObject*>();
}

// The properties are set in the order of their names, as QVariantMap is sorted: "author" before
// "caption". Unlike set, this also takes names that the object does not declare.
void ViewsTest::setAll(QObject* standIn, const QVariantMap& properties)
{
    for (const auto& [name, value] : properties.asKeyValueRange())
        standIn->setProperty(name.toUtf8(), value);
}

QObject* ViewsTest::listFilter() const
{
    return part("stackListViewModel")->property("listFilter").value<QObject*>();
}

// Walks the visual tree from the top and leaves out hidden items with everything below them.
// Opacity and the bounds of the window play no part, so an item scrolled out of sight is still
// found.
QList<QQuickItem*> ViewsTest::visibleItems(const QString& name) const
{
    QList<QQuickItem*> found;
    QList<QQuickItem*> pending{view.contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* const item = pending.takeFirst();
        if (!item->isVisible())
            continue;
        if (item->objectName() == name)
            found << item;
        pending << item->childItems();
    }
    return found;
}

// Compares the top edges in scene coordinates, as items of one name may have different parents: of
// two at 120 and 40, the one at 40 is given. Null if none is visible; the order of items at the
// same height is not fixed.
QQuickItem* ViewsTest::topmost(const QString& name) const
{
    QList<QQuickItem*> items = visibleItems(name);
    std::ranges::sort(items, {}, [](const QQuickItem* item) { return item->mapToScene({}).y(); });
    return items.value(0);
}

QStringList ViewsTest::selectedEntries()
{
    QAccessible::setActive(true);
    return support::selectedNames(QAccessible::queryAccessibleInterface(&view));
}

// An item that is missing gives "no item" with its name, which shows up in the caller's failed
// comparison.
QString ViewsTest::accessibleDescription(const QString& name) const
{
    QAccessible::setActive(true);
    QAccessibleInterface* const shown = QAccessible::queryAccessibleInterface(item(name));
    return shown ? shown->text(QAccessible::Description) : "no item " + name;
}

// Empty both when nothing has the focus and when the focused item has no objectName.
QString ViewsTest::focusedName() const
{
    const QQuickItem* const focused = view.activeFocusItem();
    return focused ? focused->objectName() : QString();
}

// Goes up from the focused item through its visual parents. The named item itself counts, and
// without a focus the answer is false.
bool ViewsTest::focusIsIn(const QString& name) const
{
    for (const QQuickItem* item = view.activeFocusItem(); item; item = item->parentItem()) {
        if (item->objectName() == name)
            return true;
    }
    return false;
}

// Sends a mouse click to the window at the item's centre rather than to the item, so anything that
// lies over that point gets it instead, as it would for a user.
void ViewsTest::click(const QString& name)
{
    QQuickItem* const target = item(name);
    ASSERT_TRUE(target) << name.toStdString();
    QTest::mouseClick(&view, Qt::LeftButton, {}, target->mapToScene(target->boundingRect().center()).toPoint());
    settle();
}

// For failure messages: it tells whether the keyboard is with no window, with this one, or with
// another, which is given by class and title.
std::string ViewsTest::focusWindowName() const
{
    const QWindow* const focused = QGuiApplication::focusWindow();
    if (!focused)
        return "none";
    return focused == &view ? "this one" : focused->metaObject()->className() + (" " + focused->title().toStdString());
}

// An active window is not enough: without a focused item inside it, a key sent now would reach
// nothing.
void ViewsTest::awaitKeyboard()
{
    EXPECT_TRUE(support::waitUntil([&] { return view.isActive() && view.activeFocusItem(); }))
        << "the window never gets the keyboard: " << (view.isActive() ? "active" : "not active") << ", focus on "
        << (view.activeFocusItem() ? view.activeFocusItem()->metaObject()->className() : "nothing")
        << ", the window with the keyboard: " << focusWindowName();
}

void ViewsTest::key(int key, Qt::KeyboardModifiers modifiers)
{
    awaitKeyboard();
    QTest::keyClick(&view, static_cast<Qt::Key>(key), modifiers);
    settle();
}

// Delivers the keys directly, without turning the event loop or settling between them, as when a
// user types faster than the window reacts. The events carry no text, so this suits keys such as
// arrows and Enter rather than writing into a field.
void ViewsTest::typeAhead(const std::vector<Qt::Key>& keys)
{
    awaitKeyboard();
    for (const Qt::Key typed : keys) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, typed, Qt::NoModifier);
            QCoreApplication::sendEvent(&view, &event);
        }
    }
    settle();
}

// Types one character at a time as Latin-1; a character outside that range turns into 0, so `text`
// must keep to it. The view model needs a suggestionsViewModel, or part throws.
void ViewsTest::type(const QString& text)
{
    awaitKeyboard();
    for (const QChar character : text)
        QTest::keyClick(&view, character.toLatin1());
    // A typed name starts a search, whose answer comes on a later turn of the event loop.
    QObject* const suggestions = part("suggestionsViewModel");
    EXPECT_TRUE(support::waitUntil([&] { return !suggestions->property("searching").toBool(); }))
        << "the search does not end";
    settle();
}

QObject* ViewsTest::watermarkFreeStack() const
{
    return part("stackListViewModel")->property("stackWithoutWatermarkViewModel").value<QObject*>();
}

// Puts a tray watcher on the session bus or takes it away, and returns once the settings have
// noticed. Needs settings, so show or startCore comes first.
void ViewsTest::setTrayThere(bool there)
{
    if (there)
        trayWatcher.emplace("org.kde.StatusNotifierWatcher",
                            support::trayWatcherAnswer([](const QDBusMessage& call) { return call.createReply(); }),
                            QDBusConnection::SessionBus, "/StatusNotifierWatcher");
    else
        trayWatcher.reset();
    EXPECT_TRUE(support::waitUntil([&] { return settings->systemTrayAvailable() == there; }))
        << "the settings do not see the tray " << (there ? "come" : "go");
}

void ViewsTest::loadLibrary()
{
    const auto context = settings->applicationContext().lock();
    ASSERT_TRUE(context) << "the settings have no core";
    using corvane::dravelin::ApplicationContextLoadingResult;
    // Told on the core's thread.
    const auto loaded = std::make_shared<std::atomic<int>>(-1);
    // The callback holds its own share of the result, so it may still write to it when the wait
    // below has given up and this method has returned. -1 stands for no answer yet.
    libraryLoad = context->load([loaded](ApplicationContextLoadingResult result) { *loaded = int(result); });
    // Any answer ends the wait, and the next line tells success from failure, so a failed load is
    // reported at once and not after the full patience.
    ASSERT_TRUE(support::waitUntil([&] { return *loaded >= 0; })) << "the library never loaded";
    ASSERT_EQ(*loaded, int(ApplicationContextLoadingResult::Success));
    // Reached only after a successful load, as each ASSERT above returns.
    importedStacks->setStacksReady(true);
}

// Only starts the import; the caller waits for its end. Needs the objects that show makes.
void ViewsTest::importStacks(const QString& path)
{
    ASSERT_TRUE(stacksImport->start(path, settings->applicationContext().lock())) << path.toStdString();
}

void ViewsTest::exportStacks(const QString& path)
{
    const auto context = settings->applicationContext().lock();
    // The context is tested first in the same condition, because it is dereferenced in the call.
    ASSERT_TRUE(context && stacksExport->start(path, *context)) << path.toStdString();
}

// Counts the recorded calls that equal `path` in full, so a path opened twice gives 2 and one that
// merely begins with it does not count.
int ViewsTest::openings(const QString& path) const
{
    return int(std::ranges::count(e2e::recordedCalls(opener), path.toStdString()));
}

void ViewsTest::addSinglePost(const QVariantMap& properties)
{
    QObject* const single = singleStack();
    single->setProperty("currentMediaItem", stage("addItem", QVariant::fromValue(single), properties, -1));
}

// Builds the news from the inside out, as each part takes over the one before: the button goes
// into the slide, the slide into the fragment.
void ViewsTest::showNews(QObject* viewer, const QString& background)
{
    auto button = std::make_shared<Feedback::NewsContentButtonItem>("Tell Me More", "https://one.test/offer",
                                                                    QUuid::createUuid());
    auto slide = std::make_shared<Feedback::NewsSlideItem>(background, "Welcome", /*durationMs=*/0,
                                                           Feedback::NewsSlideItem::Items{std::move(button)});
    // Kept in a member because the viewer gets only a plain pointer and goes on using it after
    // this method returns.
    news = std::make_unique<Feedback::NewsFragment>(
        "Spring", /*previewImage=*/"", /*url=*/"", QDateTime::currentDateTime(), QUuid::createUuid(),
        Feedback::NewsFragment::Received, Feedback::NewsFragment::Slides{std::move(slide)});
    support::call(*viewer, "show", {QVariant::fromValue(news.get())});
}

void ViewsTest::finishSingleVideo()
{
    QObject* const single = singleStack();
    single->setProperty("currentMediaItem", stage("makeItem", QVariant::fromValue(single),
                                                  QVariantMap{{"caption", "Sunset"}, {"author", "dance.crew"}}));
    // The item is in place before the state moves. Passing through InfoReceivingState makes
    // DoneState a change even if the stack was done before, so handlers of the change run.
    single->setProperty("state", SingleMediaStack::InfoReceivingState);
    single->setProperty("state", SingleMediaStack::DoneState);
}

QObject* ViewsTest::singleStack() const
{
    return part("stackListViewModel")->property("singleMediaStackViewModel").value<QObject*>();
}

// Goes the way a user would. type returns only when the search for suggestions has ended, so
// Escape is pressed with its answer already there.
void ViewsTest::openDownloadOptions()
{
    click("searchQuery");
    type("dance");
    key(Qt::Key_Escape);
    click("advancedDownloadButton");
}

// Calls `visit` once for each page with that page shown. The first page is not clicked: the
// settings are expected to open on it. They are left open at the end, on the last page.
void ViewsTest::eachSettingsPage(const std::function<void(const QString& page)>& visit)
{
    key(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(item("settings"));
    visit("general");
    for (const QString page : {"authorization", "proxy", "notification"}) {
        // The tab's objectName is built from the page's name with a capital first letter: "proxy"
        // gives "settingsTabProxy".
        click("settingsTab" + page.left(1).toUpper() + page.mid(1));
        visit(page);
    }
}

// The clips are numbered from 0: a count of 2 gives "Clip 0" and "Clip 1", and a count of 0 an
// empty stack.
void ViewsTest::addStack(const QString& title, int count)
{
    QVariantList items;
    for (int index = 0; index < count; ++index)
        items << QVariantMap{{"caption", QString("Clip %1").arg(index)}};
    stage("addStack", QVariantMap{{"title", title}}, items);
}

void ViewsTest::expectReadableTexts()
{
    const auto colour = [&](const char* name) { return paletteColour(name); };
    constexpr double least = 4.5;
    for (const auto& [text, ground] :
         {std::pair{"textColor", "baseColor"}, std::pair{"textColor", "cardColor"},
          std::pair{"primaryTextColor", "primaryColor"}, std::pair{"secondaryTextColor", "baseColor"},
          std::pair{"secondaryTextColor", "cardColor"}, std::pair{"secondaryTextColor", "cardHoveredColor"},
          std::pair{"errorColor", "baseColor"}, std::pair{"errorColor", "cardColor"},
          std::pair{"linkColor", "baseColor"}, std::pair{"linkColor", "cardColor"}})
        EXPECT_GE(contrast(colour(text), colour(ground)), least)
            << text << " " << colour(text).name().toStdString() << " on " << ground << " "
            << colour(ground).name().toStdString();
}

// Does nothing unless the environment names a folder, so tests can call it freely.
void ViewsTest::shoot(const QString& name)
{
    const QString folder = qEnvironmentVariable("PELMORA_SCREENSHOTS");
    if (!folder.isEmpty())
        view.grabWindow().save(QDir(folder).filePath(name + ".png"));
}

// Reads the palette anew on each call, so the colours follow a change of theme. An unknown name
// gives an invalid colour.
QColor ViewsTest::paletteColour(const char* name) const
{
    return theme->property("palette").value<QObject*>()->property(name).value<QColor>();
}

// Like click, but for an item already in hand, such as one from entryOf, which needs no
// objectName.
void ViewsTest::clickEntry(QQuickItem* entry)
{
    ASSERT_TRUE(entry);
    QTest::mouseClick(&view, Qt::LeftButton, {}, entry->mapToScene(entry->boundingRect().center()).toPoint());
    settle();
}

// Writes a menu as a user sees it, a string for each visible entry: "-" for one without a text,
// such as a separator, "Sort by >" for a submenu, "(x) Dark" and "( ) Light" for checkable
// entries, and "Paste (off)" for a greyed one.
QStringList ViewsTest::menuEntries(QObject* menu)
{
    QStringList entries;
    for (int index = 0; index < menu->property("count").toInt(); ++index) {
        const QQuickItem* const entry = entryOf(menu, index);
        // Hidden entries are skipped, so a position in the result can be lower than the index that
        // entryOf takes.
        if (!entry->isVisible())
            continue;
        const QVariant text = entry->property("text");
        if (!text.isValid())
            entries << "-";
        else if (entry->property("subMenu").value<QObject*>())
            entries << text.toString() + " >";
        else
            entries << (entry->property("checkable").toBool() ? (entry->property("checked").toBool() ? "(x) " : "( ) ")
                                                              : "") +
                           text.toString() + (entry->isEnabled() ? "" : " (off)");
    }
    return entries;
}

// Runs `action` on a window that is yet to open. It returns at once, so it is called before the
// step that opens the window, even one that then blocks in an event loop of its own: the timer
// goes on firing inside that loop.
void ViewsTest::onWindow(const QString& name, std::function<void(QQuickView&)> action)
{
    // Outlives this call and removes itself once it has found its window; the application owns it
    // until then. The callback therefore captures copies, not references.
    auto* const poll = new QTimer(qApp);
    const QDeadlineTimer deadline(support::patience);
    poll->callOnTimeout([poll, name, action, deadline] {
        for (QWindow* const window : QGuiApplication::topLevelWindows()) {
            auto* const view = qobject_cast<QQuickView*>(window);
            // Other windows, and views that have not loaded their root object yet, are passed over
            // until a later tick.
            if (!view || !view->rootObject() || view->rootObject()->objectName() != name)
                continue;
            if (view->isExposed()) {
                poll->deleteLater();
                // The waits below turn the event loop, in which a running timer would fire again
                // and start the action a second time.
                poll->stop();
                // Keys reach the item with the keyboard, which a loaded machine gives some time after the window
                // is shown: a key sent before would be lost, and the window would never close.
                const int patience = static_cast<int>(support::patience.count());
                EXPECT_TRUE(QTest::qWaitForWindowActive(view, patience));
                EXPECT_TRUE(QTest::qWaitFor([view] { return view->activeFocusItem() != nullptr; }, patience));
                action(*view);
                return;
            }
            // A window that never shows would hold the caller in its loop for ever: the test fails instead.
            if (deadline.hasExpired()) {
                poll->deleteLater();
                poll->stop();
                ADD_FAILURE() << name.toStdString() << " was never shown";
                view->close();
                return;
            }
        }
    });
    poll->start(10);
}

} // namespace views
