#include <AppUtils/MetaTypeInit.h>
#include <AppUtils/proxy/ProxyViewModel.h>
#include <Base/core/SettingsWriter.h>
#include <Base/network/NetworkReachability.h>
#include <Base/qml/MetaTypeInit.h>
#include <Base/system/CrashDump.h>
#include <Base/system/WinTaskbarController.h>
#include <Dravelin/QmlTypes.h>
#include <Dravelin/main/LibraryOutcome.h>
#include <Dravelin/stacks/MediaItem.h>
#include <Dravelin/stacks/StacksFileOutcome.h>
#include <Dravelin/stacks/SubscriptionOutcome.h>
#include <Feedback/links/Links.h>
#include <Feedback/news/NewsCenter.h>
#include <Gui/Translator.h>
#include <Gui/qml/MetaTypeInit.h>
#include <Gui/qml/PaintedImage.h>
#include <Gui/qml/ThemeFile.h>
#include <Mvvm/Dialog.h>
#include <Notification/Action.h>
#include <Notification/Center.h>
#include <Notification/MetaTypeInit.h>
#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/runtime/AsioContext.h>

#include <support/CapturedLog.h>
#include <support/Nginx.h>
#include <support/Proxies.h>
#include <support/Wait.h>
#include <support/feedback/Browser.h>
#include <support/feedback/NamedLinks.h>
#include <support/qt/AccessibleTree.h>
#include <support/qt/BusService.h>
#include <support/qt/Contrast.h>
#include <support/qt/Drawing.h>
#include <support/qt/PictureBodies.h>
#include <support/qt/PictureHost.h>
#include <support/qt/Printers.h>
#include <support/qt/Qml.h>
#include <support/qt/QtWarnings.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include <QAccessible>
#include <QApplication>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMap>
#include <QMetaEnum>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <xcb/xcb.h>

namespace {

using support::contrast;
using support::drawnRect;
using support::inkIn;

/// The marks that keep a part of a text apart in its own direction, which a screen reader would read out.
const QRegularExpression directionMarks("[\\x{2066}-\\x{2069}]");

/// What assistive technology would stumble on in the accessible tree below `root`, a line for each: a control that the
/// keyboard reaches with no name, a name that holds markup, more than one focused object, and a state (focused,
/// checked) that is not the control's own, such as a greyed control that says it is enabled or may be focused.
/// Objects that are not shown are left out, with everything below them.
QStringList accessibilityFaults(QAccessibleInterface* root)
{
    static const QRegularExpression markup("<[a-zA-Z/][^>]*>|&[a-z]+;");
    // Arrows and the like, which a view draws beside a text and a screen reader would read out.
    static const QRegularExpression symbol("[\\x{2190}-\\x{21FF}\\x{25A0}-\\x{25FF}]");
    // What a screen reader names a place by as the user enters it.
    static const QList<QAccessible::Role> namedRoles{QAccessible::Dialog, QAccessible::PageTabList,
                                                     QAccessible::PopupMenu, QAccessible::List};
    // What the keyboard has no business stopping at.
    static const QList<QAccessible::Role> inertRoles{QAccessible::StaticText, QAccessible::Client, QAccessible::Pane,
                                                     QAccessible::Section, QAccessible::NoRole};
    QStringList faults;
    int focused = 0;
    QList<std::pair<QAccessibleInterface*, QString>> pending{{root, QString()}};
    while (!pending.isEmpty()) {
        const auto [node, path] = pending.takeFirst();
        const QAccessible::State state = node->state();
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
        if (state.focusable && name.trimmed().isEmpty())
            faults << "no name: " + here;
        if (state.focused && ++focused > 1)
            faults << "focused besides another: " + here;
        if (name.contains(markup))
            faults << "markup in the name: " + here;
        if (name.contains(symbol))
            faults << "a drawn symbol in the name: " + here;
        QStringList texts;
        for (const QAccessible::Text type : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
            texts << node->text(type);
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
        if (QAccessibleInterface* const parent = node->parent();
            parent && parent->role() == node->role() && !name.isEmpty() && parent->text(QAccessible::Name) == name)
            faults << "a copy of its parent: " + here;
        if (node->role() == QAccessible::ScrollBar) {
            QAccessibleValueInterface* const value = node->valueInterface();
            const double least = value ? value->minimumValue().toDouble() : 0;
            const double most = value ? value->maximumValue().toDouble() : 0;
            const double now = value ? value->currentValue().toDouble() : -1;
            if (!(least < most && least <= now && now <= most))
                faults << QString("a shown scroll bar at %1 of %2..%3: ").arg(now).arg(least).arg(most) + here;
        }
        if (const auto* const item = qobject_cast<const QQuickItem*>(object)) {
            if (state.disabled == item->isEnabled() || (state.disabled && state.focusable))
                faults << QString("disabled %1 and focusable %2 though the item is %3: ")
                                  .arg(state.disabled)
                                  .arg(state.focusable)
                                  .arg(item->isEnabled() ? "enabled" : "greyed") +
                              here;
            const bool hasKeyboard = item->window() && item->window()->activeFocusItem() == item;
            if (state.focusable && state.focused != hasKeyboard)
                faults << QString("focused %1 though the item %2: ").arg(state.focused).arg(hasKeyboard) + here;
            const QVariant checked = item->property("checked");
            // The tab of the shown page is the selected one.
            if (node->role() == QAccessible::PageTab) {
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
    const QRectF inside(QPointF(), window.size());
    QList<QQuickItem*> pending{window.contentItem()};
    while (!pending.isEmpty()) {
        QQuickItem* const item = pending.takeFirst();
        if (!item->isVisible() || item->opacity() == 0)
            continue;
        const QString text = item->property("text").toString();
        if (item->inherits("QQuickText") && !text.trimmed().isEmpty() &&
            inside.intersects(item->mapRectToScene(item->boundingRect()))) {
            QTextDocument document;
            document.setHtml(text);
            texts << (Qt::mightBeRichText(text) ? document.toPlainText() : text).simplified();
        }
        pending << item->childItems();
    }
    return texts;
}

/// The names, descriptions and values of every shown object of the accessible tree below `root`, as a screen reader
/// could read them.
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
                    const qsizetype key = binding.lastIndexOf('+') + 1;
                    texts << binding.left(key) + binding.mid(key).toUpper();
                }
        for (int index = 0; index < node->childCount(); ++index)
            if (QAccessibleInterface* const child = node->child(index))
                pending << child;
    }
    return texts;
}

/// The outcome tables of the subscription stacks, of the library, of the files of subscriptions and of the proxy, with
/// which the stand-ins word their errors, limits and messages as the application's view models do.
class Outcomes : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE QVariantMap stack(int state, int error, int type, bool limited) const
    {
        using Dravelin::ViewModel::SubscriptionOutcome;
        return SubscriptionOutcome::shown(SubscriptionOutcome::State(state), SubscriptionOutcome::Error(error),
                                          Dravelin::StackTypeEnum::Type(type), limited)
            .toMap();
    }

    Q_INVOKABLE QVariantMap library(int state, const QString& outputFolder, const QString& libraryJournal,
                                    int maxOutputFolderLength) const
    {
        using Dravelin::ViewModel::LibraryOutcome;
        return LibraryOutcome::message(Dravelin::ViewModel::Main::State(state),
                                       {outputFolder, libraryJournal, maxOutputFolderLength});
    }

    Q_INVOKABLE QVariantMap imported(int result, const QString& path, int added, const QString& problem,
                                     int listedAlready) const
    {
        using Dravelin::ViewModel::StacksFileOutcome;
        return StacksFileOutcome::imported(StacksFileOutcome::Result(result), path, added, problem, listedAlready);
    }

    Q_INVOKABLE QVariantMap exported(int result, const QString& path, int count, const QString& problem) const
    {
        using Dravelin::ViewModel::StacksFileOutcome;
        return StacksFileOutcome::exported(StacksFileOutcome::Result(result), path, count, problem);
    }

    Q_INVOKABLE QString proxy(int issue) const
    {
        using AppUtils::Qml::ProxyViewModel;
        return ProxyViewModel::problemOf(ProxyViewModel::Issue(issue));
    }
};

/// The main window of the views, over a main view model written in QML that stands in for the application's.
/// No case may cause a QML warning. With PELMORA_SCREENSHOTS set to a folder, each `shoot` saves a picture there.
class ViewsTest : public testing::Test
{
protected:
    ViewsTest()
    {
        Base::NetworkReachability::create(corvane::http::HttpApplicationContext(pools.getIoContext().get_executor()),
                                          QStringList());
        // The program always makes its news center; this one fetches nothing.
        if (!Feedback::NewsCenter::isCreated())
            Feedback::NewsCenter::create(nullptr, QString());
        if (!Gui::Translator::instance())
            Gui::Translator::createInstance("Pelmora", "en");
        dialogHost.reset(Mvvm::Qml::Dialog::createInstance());
        for (const char* path : {"qrc:/base/qml", "qrc:/gui/qml", "qrc:/notification/Gui", "qrc:/AppUtils/Qml",
                                 "qrc:/Vitrel/Qml", "qrc:/ardenobase/Qml", "qrc:/SubscriptionDownloader/Gui",
                                 "qrc:/SubscriptionDownloader/View", "qrc:/Dravelin/View", E2E_QML_DIR}) {
            view.engine()->addImportPath(path);
            // Windows of their own, such as About, have an engine of their own.
            Mvvm::Qml::Dialog::addImportPath(path);
        }
        Gui::Qml::ThemeFile::choose(QUrl("qrc:/Gui/Theme.qml"));
        view.rootContext()->setContextProperty("outcomes", &outcomes);
        // The threaded render loop reports its frames from its own thread.
        QObject::connect(
            &view, &QQuickWindow::frameSwapped, &view, [this] { ++framesDrawn; }, Qt::DirectConnection);
    }

    ~ViewsTest() override
    {
        view.setSource({});
        viewModel.reset();
        std::vector<testing::Matcher<std::string>> allowed;
        for (const std::string& warning : allowedWarnings)
            allowed.push_back(testing::HasSubstr(warning));
        EXPECT_THAT(warnings.all(), testing::Each(testing::AnyOfArray(allowed)));
        Base::NetworkReachability::release();
    }

    /// Shows the main window over the stand-in, after `prepare` has set it up.
    void show(const QString& prepare = {})
    {
        viewModel = support::createQml(*view.engine(), R"(
            import QtQuick
            import corvane.application 1.0 as Application
            import "file:)" + QByteArray(E2E_QML_DIR) + R"(/standins" as StandIns
            StandIns.Main {})");
        if (!prepare.isEmpty())
            support::evaluate(*viewModel, prepare);
        view.setInitialProperties({{"viewModel", QVariant::fromValue(viewModel.get())}});
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setSource(QUrl("qrc:/View/Main.qml"));
        ASSERT_TRUE(view.rootObject()) << view.errors().value(0).toString().toStdString();
        theme =
            support::createQml(*view.engine(), "import QtQml; import corvane.gui 1.1 as Gui\n"
                                               "QtObject { readonly property var textMetrics: Gui.Theme.textMetrics }");
        view.resize(view.rootObject()->property("dialogMinWidth").toInt(),
                    view.rootObject()->property("dialogMinHeight").toInt());
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, static_cast<int>(support::patience.count())));
        view.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view, static_cast<int>(support::patience.count())));
        settle();
    }

    /// Holds the rules of a screen reader in `shown`, the place `place`, where it must be able to read `said`: no
    /// faults in the accessible tree, and every text that the window shows read somewhere, if only as part of a longer
    /// name.
    static void expectScreenReaderReads(QQuickWindow& shown, const QString& place, const QStringList& said = {})
    {
        // Qt Quick's items set up their accessible roles and names when assistive technology comes.
        QAccessible::setActive(true);
        QAccessibleInterface* const window = QAccessible::queryAccessibleInterface(&shown);
        ASSERT_TRUE(window);
        const QStringList faults = accessibilityFaults(window);
        EXPECT_THAT(faults, testing::IsEmpty()) << place.toStdString() << ":\n" << faults.join('\n').toStdString();
        const QStringList texts = accessibleTexts(window);
        for (const QString& text : said)
            EXPECT_THAT(texts, testing::Contains(text)) << place.toStdString();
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

    /// The text of the message box, once it is there; empty if none comes.
    QString messageBoxText()
    {
        if (!support::waitUntil([&] { return item("messageBoxText") != nullptr; }))
            return {};
        return item("messageBoxText")->property("text").toString();
    }

    /// Answers the message box with `pressed` and waits until it has gone.
    void closeMessageBox(Qt::Key pressed)
    {
        settle();
        key(pressed);
        EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxText"); })) << "the message box stays";
    }

    /// Waits until nothing moves or fades any more and the window has drawn what the last action changed.
    void settle()
    {
        EXPECT_TRUE(support::waitUntil([&] { return !animating(); })) << "an animation does not end";
        const int drawn = framesDrawn;
        view.update();
        EXPECT_TRUE(support::waitUntil([&] { return framesDrawn > drawn; })) << "the window draws no frame";
    }

    /// Resizes the shown window, waits until the window manager has given it that size, and lets the view lay itself
    /// out for it.
    void resizeTo(const QSize& size)
    {
        view.resize(size);
        EXPECT_TRUE(support::waitUntil([&] {
            return view.size() == size && view.rootObject()->size() == QSizeF(size);
        })) << "the window stays at "
            << view.width() << "x" << view.height();
        settle();
    }

    /// Every object below the window's content, through both the objects' own children and the items' children: a
    /// popup made by createObject hangs below the window only through the item that shows it.
    QList<QObject*> windowObjects() const
    {
        QList<QObject*> found;
        QList<QObject*> pending{view.contentItem()};
        QSet<QObject*> seen;
        while (!pending.isEmpty()) {
            QObject* const object = pending.takeFirst();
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

    /// Whether an animation, a transition, an opening or closing popup or a Behavior is still under way.
    /// Animations that loop forever, such as a spinner's, do not count.
    bool animating() const
    {
        return std::ranges::any_of(windowObjects(), [](const QObject* object) {
            if (object->inherits("QQuickAbstractAnimation"))
                return object->property("running").toBool() && object->property("loops").toInt() > 0;
            if (object->inherits("QQuickTransition") || object->inherits("QQuickStackView"))
                return object->property("running").toBool() || object->property("busy").toBool();
            if (object->inherits("QQuickPopup"))
                return object->property("visible").toBool() != object->property("opened").toBool();
            if (object->inherits("QQuickBehavior")) {
                // A Behavior runs its animation until the property it watches reaches its target.
                const QVariant target = object->property("targetValue");
                const auto watched = object->property("targetProperty").value<QQmlProperty>();
                return target.isValid() && watched.isValid() && watched.read() != target;
            }
            return false;
        });
    }

    QVariant eval(const QString& expression) { return support::evaluate(*viewModel, expression); }
    QVariant evalInView(const QString& expression) { return support::evaluate(*view.rootObject(), expression); }
    bool taskbarProgressShown()
    {
        const int type = qmlTypeId("corvane.base", 1, 0, "Taskbar");
        return view.engine()->singletonInstance<WinTaskbarController*>(type)->progressVisible();
    }

    /// The place in the menu bar of the menu that is open, or -1.
    int openMenu()
    {
        for (int index = 0; index < evalInView("menuBar.count").toInt(); ++index) {
            if (evalInView(QString("menuBar.menuAt(%1).visible").arg(index)).toBool())
                return index;
        }
        return -1;
    }

    /// The visible items of that name, in the window and its popups.
    QList<QQuickItem*> visibleItems(const QString& name) const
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

    QQuickItem* item(const QString& name) const { return visibleItems(name).value(0); }

    /// Of the visible items of that name, the one nearest the top of the window.
    QQuickItem* topmost(const QString& name) const
    {
        QList<QQuickItem*> items = visibleItems(name);
        std::ranges::sort(items, {}, [](const QQuickItem* item) { return item->mapToScene({}).y(); });
        return items.value(0);
    }

    /// The names of the shown objects that say they are chosen, as a screen reader finds them.
    QStringList selectedEntries()
    {
        QAccessible::setActive(true);
        return support::selectedNames(QAccessible::queryAccessibleInterface(&view));
    }

    /// What a screen reader reads as the description of the shown item of that name.
    QString accessibleDescription(const QString& name) const
    {
        QAccessible::setActive(true);
        QAccessibleInterface* const shown = QAccessible::queryAccessibleInterface(item(name));
        return shown ? shown->text(QAccessible::Description) : "no item " + name;
    }

    QString focusedName() const
    {
        const QQuickItem* const focused = view.activeFocusItem();
        return focused ? focused->objectName() : QString();
    }

    /// Whether the keyboard is with an item inside the one of that name.
    bool focusIsIn(const QString& name) const
    {
        for (const QQuickItem* item = view.activeFocusItem(); item; item = item->parentItem()) {
            if (item->objectName() == name)
                return true;
        }
        return false;
    }

    void click(const QString& name)
    {
        QQuickItem* const target = item(name);
        ASSERT_TRUE(target) << name.toStdString();
        QTest::mouseClick(&view, Qt::LeftButton, {}, target->mapToScene(target->boundingRect().center()).toPoint());
        settle();
    }

    /// Which window the application says has the keyboard.
    std::string focusWindowName() const
    {
        const QWindow* const focused = QGuiApplication::focusWindow();
        if (!focused)
            return "none";
        return focused == &view ? "this one"
                                : focused->metaObject()->className() + (" " + focused->title().toStdString());
    }

    /// Waits until the window has the keyboard: a key that the user types reaches only the window that has it, and
    /// the window manager may hold it elsewhere for a moment, as it does while it hands the keyboard back from a
    /// window that has closed. A key sent to the window meanwhile would be lost.
    void awaitKeyboard()
    {
        EXPECT_TRUE(support::waitUntil([&] { return view.isActive() && view.activeFocusItem(); }))
            << "the window never gets the keyboard: " << (view.isActive() ? "active" : "not active") << ", focus on "
            << (view.activeFocusItem() ? view.activeFocusItem()->metaObject()->className() : "nothing")
            << ", the window with the keyboard: " << focusWindowName();
    }

    void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        awaitKeyboard();
        QTest::keyClick(&view, static_cast<Qt::Key>(key), modifiers);
        settle();
    }

    /// Keys that the window takes one after the other before it does anything else, as those that come in while it
    /// is busy: each sees what the one before has left, with nothing in between.
    void typeAhead(const std::vector<Qt::Key>& keys)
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

    void type(const QString& text)
    {
        awaitKeyboard();
        for (const QChar character : text)
            QTest::keyClick(&view, character.toLatin1());
        settle();
    }

    /// Lets the single-video stack finish the download of a post, whose window then opens.
    void finishSingleVideo()
    {
        eval(R"(
            (() => {
                const stack = stackListViewModel.singleMediaStackViewModel
                stack.currentMediaItem = Qt.createComponent("file:)" E2E_QML_DIR
             R"(/standins/Item.qml").createObject(stack,
                    { caption: "Sunset", author: "dance.crew" })
                stack.state = Application.SingleMediaStackViewModel.InfoReceivingState
                stack.state = Application.SingleMediaStackViewModel.DoneState
                return true
            })())");
    }

    /// Types a name to download and opens its download options.
    void openDownloadOptions()
    {
        click("searchQuery");
        type("dance");
        key(Qt::Key_Escape);
        click("advancedDownloadButton");
    }

    /// Opens the settings by their shortcut and shows each of their pages in turn, "general" first, to `visit`; the
    /// settings stay open on the last page.
    void eachSettingsPage(const std::function<void(const QString& page)>& visit)
    {
        key(Qt::Key_Comma, Qt::ControlModifier);
        ASSERT_TRUE(item("settings"));
        visit("general");
        for (const QString page : {"authorization", "proxy", "notification"}) {
            click("settingsTab" + page.left(1).toUpper() + page.mid(1));
            visit(page);
        }
    }

    /// Adds a stack of that title with `count` clips, captioned "Clip 0" and on.
    void addStack(const QString& title, int count)
    {
        eval(QString(R"(
            (() => {
                const stack = Qt.createComponent("file:)" E2E_QML_DIR
                     R"(/standins/Stack.qml").createObject(stackListViewModel, { title: "%1" })
                const item = Qt.createComponent("file:)" E2E_QML_DIR R"(/standins/Item.qml")
                for (let index = 0; index < %2; ++index)
                    stack.mediaList.append({ object: item.createObject(stack, { caption: "Clip " + index }) })
                stackListViewModel.listFilter.append({ object: stack })
                return true
            })())")
                 .arg(title)
                 .arg(count));
    }

    /// Expects every text colour of the theme to stand out from each ground it is drawn on by 4.5:1, as normal
    /// text needs.
    void expectReadableTexts()
    {
        const auto theme = support::createQml(*view.engine(), "import QtQuick; import corvane.gui 1.1 as Gui\n"
                                                              "QtObject { readonly property var palette: "
                                                              "Gui.Theme.palette }");
        const auto colour = [&](const char* name) {
            return support::evaluate(*theme, QString("palette.") + name).value<QColor>();
        };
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

    void shoot(const QString& name)
    {
        const QString folder = qEnvironmentVariable("PELMORA_SCREENSHOTS");
        if (!folder.isEmpty())
            view.grabWindow().save(QDir(folder).filePath(name + ".png"));
    }

    QStringList calls() { return eval("calls").toStringList(); }

    /// Clicks the entry that `entry` names in the view, in a menu that is open: a submenu's entry opens the submenu.
    void clickEntry(const QString& entry)
    {
        auto* const target = evalInView(entry).value<QQuickItem*>();
        ASSERT_TRUE(target) << entry.toStdString();
        QTest::mouseClick(&view, Qt::LeftButton, {}, target->mapToScene(target->boundingRect().center()).toPoint());
        settle();
    }

    /// The entries of the open menu that `menu` names in the view, as its user sees them, one a line: "-" for a
    /// separator, "Sort >" for a submenu, "(x) Name" or "( ) Name" for a radio entry, checked or not, with " (off)"
    /// where it is disabled. Hidden entries are left out.
    QStringList menuEntries(const QString& menu)
    {
        return evalInView(QString(R"js((() => {
            const menu = %1
            const entries = []
            for (let index = 0; index < menu.count; ++index) {
                const entry = menu.itemAt(index)
                if (!entry.visible)
                    continue
                if (entry.text === undefined)
                    entries.push("-")
                else if (entry.subMenu)
                    entries.push(entry.text + " >")
                else
                    entries.push((entry.checkable ? (entry.checked ? "(x) " : "( ) ") : "") + entry.text
                                 + (entry.enabled ? "" : " (off)"))
            }
            return entries
        })())js")
                              .arg(menu))
            .toStringList();
    }

    /// Runs `action` once on the next window of its own whose root item has that name, once it is shown. A
    /// modal window holds the caller in its own event loop until it closes, so it has to be handled from there.
    static void onWindow(const QString& name, std::function<void(QQuickView&)> action)
    {
        auto* const poll = new QTimer(qApp);
        const QDeadlineTimer deadline(support::patience);
        poll->callOnTimeout([poll, name, action, deadline] {
            for (QWindow* const window : QGuiApplication::topLevelWindows()) {
                auto* const view = qobject_cast<QQuickView*>(window);
                if (!view || !view->rootObject() || view->rootObject()->objectName() != name)
                    continue;
                if (view->isExposed()) {
                    poll->deleteLater();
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

    const support::QtWarnings warnings;
    /// Parts of the only warnings that a test may cause: none unless it says so.
    std::vector<std::string> allowedWarnings;
    std::atomic<int> framesDrawn = 0;
    corvane::AsioContext pools;
    Outcomes outcomes;
    std::unique_ptr<Mvvm::Qml::Dialog> dialogHost;
    /// The window's text metrics, which a case may change.
    std::unique_ptr<QObject> theme;
    std::unique_ptr<QObject> viewModel;
    QQuickView view;
};

// A stack is the list view model's child: the list model holds no reference that would keep the collector off it.
constexpr char someStacks[] =
    R"(
    (() => {
        const make = (title, type, count, extra) => {
            const stack = Qt.createComponent("file:)" E2E_QML_DIR
    R"(/standins/Stack.qml").createObject(stackListViewModel, Object.assign({ title, stackType: type }, extra ?? {}))
            const item = Qt.createComponent("file:)" E2E_QML_DIR R"(/standins/Item.qml")
            for (let index = 0; index < count; ++index)
                stack.mediaList.append({ object: item.createObject(stack, { caption: "Clip " + index + " #fun", author: title, unwatched: index < 2 }) })
            stackListViewModel.listFilter.append({ object: stack })
            return stack
        }
        const Stack = Application.MediaStackViewModel
        make("dance.crew", Application.StackType.User, 12, { unwatchedCount: 2, likes: true, likedCount: 3 })
        make("cooking", Application.StackType.Hashtag, 5, { state: Stack.ReceivingState })
        make("night drive", Application.StackType.Music, 0, { state: Stack.ErrorState, error: Stack.InvalidUserError })
        make("private.one", Application.StackType.User, 0, { state: Stack.ErrorState, error: Stack.PrivateUserError })
        return true
    })()
)";

TEST_F(ViewsTest, OpensAt800By540WithTheFocusInTheSearchField)
{
    show();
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
    show("showOnboarding = true");
    ASSERT_TRUE(item("onboarding"));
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

    key(Qt::Key_Escape);
    EXPECT_FALSE(eval("showOnboarding").toBool());
    ASSERT_TRUE(support::waitUntil([&] { return item("placeholder") != nullptr; }));
    EXPECT_EQ(focusedName(), "searchQuery");
}

// Each page of the onboarding as a screen reader reads it, with its title, its text and where it stands.
TEST_F(ViewsTest, EachOnboardingPageIsReadWithItsControlsNamedAndOneFocused)
{
    show("showOnboarding = true");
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
    show("showOnboarding = true");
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

TEST_F(ViewsTest, ShowsALoadingTextUntilTheCoreIsLoaded)
{
    show("state = Application.MainViewModel.LoadingState");
    ASSERT_TRUE(item("loadingText"));
    EXPECT_EQ(item("loadingText")->property("text").toString(), "Loading data...");
    shoot("loading");
    eval("state = Application.MainViewModel.DoneState");
    settle();
    EXPECT_TRUE(item("placeholder"));
}

TEST_F(ViewsTest, AWindowDatabaseThatCannotBeOpenedIsToldByItsCauseWithItsPath)
{
    const struct
    {
        const char* failure;
        const char* text;
    } cases[] = {
        {"ForeignFile",
         "\u2068/home/user/Videos/Pelmora/..app.sqlite\u2069 is not a database of Pelmora, and is left as it is. "
         "Notifications and news will not be kept until it is moved away. You can choose another output folder or "
         "continue without them."},
        {"FileInUse",
         "\u2068/home/user/Videos/Pelmora/..app.sqlite\u2069 is in use by another program. Notifications and news "
         "will not be kept until it is free. You can choose another output folder or continue without them."},
        {"NotWritable",
         "Pelmora cannot write \u2068/home/user/Videos/Pelmora/..app.sqlite\u2069. Notifications and news will not "
         "be kept until it can. You can choose another output folder or continue without them."},
    };
    // The failure comes with the load that reaches the end.
    const QString failed = "appDbFailed = true; appDbFailure = Application.MainViewModel.%1; "
                           "state = Application.MainViewModel.LoadingState; "
                           "state = Application.MainViewModel.DoneState; appDbLoadingFailed()";
    show("state = Application.MainViewModel.LoadingState");
    for (const auto& [failure, text] : cases) {
        SCOPED_TRACE(failure);
        eval(failed.arg(failure));
        ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
        settle();
        EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "Database creation error");
        EXPECT_EQ(item("messageBoxText")->property("text").toString(), QString(text));
        shoot(QString("app-database-%1").arg(failure));
        click("messageBoxAccept");
        EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
    }

    // A damaged one is moved aside only when the user asks.
    eval(failed.arg("Damaged"));
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    settle();
    EXPECT_EQ(item("messageBoxText")->property("text").toString(),
              "\u2068/home/user/Videos/Pelmora/..app.sqlite\u2069 is damaged. Notifications and news will not be kept "
              "until it is moved aside and a new one takes its place. Nothing is moved unless you choose Move Aside.");
    shoot("app-database-4");
    EXPECT_EQ(eval("appDbResets").toInt(), 0);
    QStringList buttons;
    QQuickItem* moveAside = nullptr;
    for (QQuickItem* button : visibleItems("messageBoxButton")) {
        buttons << button->property("text").toString();
        if (buttons.back() == "Move Aside")
            moveAside = button;
    }
    EXPECT_EQ(buttons, (QStringList{"Choose New Folder", "Move Aside"}));
    ASSERT_TRUE(moveAside);
    QTest::mouseClick(&view, Qt::LeftButton, {}, moveAside->mapToScene(moveAside->boundingRect().center()).toPoint());
    settle();
    EXPECT_EQ(eval("appDbResets").toInt(), 1);
}

/// The steps by which the window's database fails as the start ends, each on a turn of its own: the database opens
/// on a thread of its own, so that its failure may be known, and its signal come, before the end of the start or
/// after it, and even before the window's view is made, when nobody hears the signal.
struct FailureOrder
{
    const char* name;
    std::vector<const char*> steps;
    /// What happens before the view is made.
    const char* before = "";
};

class AWindowDatabaseFailure : public ViewsTest, public testing::WithParamInterface<FailureOrder>
{};

TEST_P(AWindowDatabaseFailure, isToldOnce)
{
    show(
        QString("state = Application.MainViewModel.LoadingState; appDbFailure = Application.MainViewModel.NotWritable; "
                "%1")
            .arg(GetParam().before));
    int told = 0;
    // Each message is answered as soon as it shows.
    const auto answer = [&] {
        settle();
        if (!item("messageBoxTitle"))
            return;
        ++told;
        click("messageBoxAccept");
        EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
    };
    answer();
    for (const char* step : GetParam().steps) {
        eval(step);
        answer();
    }
    EXPECT_EQ(told, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, AWindowDatabaseFailure,
    testing::Values(
        FailureOrder{"SignalBeforeTheEnd",
                     {"appDbFailed = true; appDbLoadingFailed()", "state = Application.MainViewModel.DoneState"}},
        FailureOrder{"KnownAtTheEndSignalAfter",
                     {"appDbFailed = true", "state = Application.MainViewModel.DoneState", "appDbLoadingFailed()"}},
        FailureOrder{"AfterTheEnd",
                     {"state = Application.MainViewModel.DoneState", "appDbFailed = true; appDbLoadingFailed()"}},
        FailureOrder{"SignalBeforeTheView",
                     {"state = Application.MainViewModel.DoneState"},
                     "appDbFailed = true; appDbLoadingFailed()"},
        FailureOrder{"SignalAndEndBeforeTheView",
                     {},
                     "appDbFailed = true; appDbLoadingFailed(); state = Application.MainViewModel.DoneState"}),
    [](const testing::TestParamInfo<FailureOrder>& info) { return info.param.name; });

// The end of the start may be handled twice, by the view's first turn and by the change of state: the second time
// closes only a failure state's message, not the one that tells the failure of the window's database.
TEST_F(ViewsTest, AWindowDatabaseFailureToldStaysWhenTheEndOfTheStartIsHandledAgain)
{
    show("state = Application.MainViewModel.LoadingState; appDbFailure = Application.MainViewModel.NotWritable");
    eval("appDbFailed = true; appDbLoadingFailed()");
    eval("state = Application.MainViewModel.DoneState");
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    eval("stateChanged()");
    settle();
    EXPECT_TRUE(item("messageBoxTitle")) << "the message was closed before anybody read it";
}

TEST_F(ViewsTest, TypedNameGetsSuggestionsAndReturnStartsTheDownload)
{
    show();
    QTest::mouseMove(&view, QPoint(5, view.height() - 5)); // Hovering would choose a row too.
    type("dance");
    ASSERT_TRUE(item("suggestions"));
    EXPECT_EQ(focusedName(), "searchQuery");
    shoot("suggestions");

    // The first row is current, and says so to a screen reader, whose keyboard stays in the field.
    const auto selectedRows = [&] { return selectedEntries(); };
    EXPECT_EQ(selectedRows(), QStringList{"dance_official"});
    key(Qt::Key_Down);
    EXPECT_EQ(selectedRows(), QStringList{"dance.fan"}) << "Down moved nothing that a screen reader hears";

    // With the list open, Return chooses the current row instead of downloading.
    key(Qt::Key_Return);
    EXPECT_EQ(eval("searchQuery").toString(), "dance.fan");
    EXPECT_FALSE(item("suggestions"));

    key(Qt::Key_Return);
    EXPECT_EQ(calls(), QStringList{"startDownload dance.fan"});
}

/// Keys that make the suggestion list's link to the typed name current, after that name.
struct LinkKeys
{
    const char* name;
    QString typed;
    QList<int> keys;
};

class TheLinkToTheTypedName : public ViewsTest, public testing::WithParamInterface<LinkKeys>
{};

TEST_P(TheLinkToTheTypedName, isReachedByKeyboardAndReturnFollowsIt)
{
    show();
    QTest::mouseMove(&view, QPoint(5, view.height() - 5)); // Hovering would make a row current.
    type(GetParam().typed);
    ASSERT_TRUE(item("suggestions"));
    for (const int pressed : GetParam().keys)
        key(pressed);
    ASSERT_TRUE(item("continueWithQuery")) << "the list has closed";
    EXPECT_TRUE(item("continueWithQuery")->property("highlighted").toBool());
    EXPECT_EQ(
        selectedEntries(),
        QStringList{item("continueWithQuery")->property("text").toString().remove(QChar(0x2068)).remove(QChar(0x2069))})
        << "a screen reader hears no entry chosen";
    EXPECT_FALSE(eval("suggestionsViewModel.currentQuerySelected").toBool());
    EXPECT_EQ(focusedName(), "searchQuery");
    shoot(QString("suggestions-link-") + GetParam().name);

    key(Qt::Key_Return);
    EXPECT_TRUE(eval("suggestionsViewModel.currentQuerySelected").toBool());
    EXPECT_EQ(eval("suggestionsViewModel.selectedSuggestionIndex").toInt(), -1);
    EXPECT_FALSE(item("suggestions"));
    EXPECT_EQ(focusedName(), "searchQuery");
}

// A search that found nothing leaves the link as the only entry, current at once.
INSTANTIATE_TEST_SUITE_P(
    Ways, TheLinkToTheTypedName,
    testing::Values(LinkKeys{"NothingFound", "nobody", {}},
                    LinkKeys{"DownPastTheLastRow", "dance", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}},
                    LinkKeys{"Tab", "dance", {Qt::Key_Tab}},
                    LinkKeys{"TabAfterBacktab", "dance", {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Tab}}),
    [](const testing::TestParamInfo<LinkKeys>& info) { return info.param.name; });

enum RowType
{
    HashtagRow = 0,
    AccountRow = 1,
    TrackRow = 2,
};

/// A typed name and the kinds of the rows that the search finds for it, in the core's order, with the row that is
/// current at first.
struct FirstRow
{
    const char* name;
    QString typed;
    QList<RowType> rows;
    int current;
};

class TheFirstCurrentRow : public ViewsTest, public testing::WithParamInterface<FirstRow>
{};

TEST_P(TheFirstCurrentRow, isOfTheKindThatTheMarkAsksFor)
{
    show();
    QTest::mouseMove(&view, QPoint(5, view.height() - 5)); // Hovering would make a row current.
    type(GetParam().typed);
    // The core's answer to the search: a cleared list, then the rows found, all named as typed.
    QStringList rows;
    for (const RowType row : GetParam().rows)
        rows << QString(R"({ type: %1, title: "cats", avatar: "", mediaCount: 40 })").arg(row);
    eval("suggestionsViewModel.suggestions = []");
    eval("suggestionsViewModel.suggestions = [" + rows.join(", ") + "]");
    settle();
    ASSERT_TRUE(item("suggestions"));
    shoot(QString("suggestions-first-") + GetParam().name);

    key(Qt::Key_Return);
    EXPECT_EQ(eval("suggestionsViewModel.selectedSuggestionIndex").toInt(), GetParam().current);
    EXPECT_FALSE(item("suggestions"));
}

INSTANTIATE_TEST_SUITE_P(
    Marks, TheFirstCurrentRow,
    testing::Values(FirstRow{"HashChoosesTheHashtag", "#cats", {AccountRow, AccountRow, HashtagRow, HashtagRow}, 2},
                    FirstRow{"AtChoosesTheAccount", "@cats", {HashtagRow, TrackRow, AccountRow, AccountRow}, 2},
                    FirstRow{"HashWithoutAHashtagTakesTheFirstRow", "#cats", {AccountRow, TrackRow}, 0},
                    FirstRow{"AtWithoutAnAccountTakesTheFirstRow", "@cats", {TrackRow, HashtagRow}, 0},
                    FirstRow{"NoMarkTakesTheFirstRow", "cats", {HashtagRow, AccountRow}, 0}),
    [](const testing::TestParamInfo<FirstRow>& info) { return info.param.name; });

TEST_F(ViewsTest, TheLinkAloneKeepsItsPlaceWhileTabIsElsewhereAndNoMatchesIsAskedOnlyWhenThereAreNone)
{
    show();
    QTest::mouseMove(&view, QPoint(5, view.height() - 5)); // Hovering would make a row current.
    type("nobody");
    ASSERT_TRUE(item("continueWithQuery"));
    EXPECT_TRUE(item("noMatches"));

    // Tab goes on, and the list with it; back in the field, the list is there again with its link current.
    key(Qt::Key_Tab);
    EXPECT_NE(focusedName(), "searchQuery");
    EXPECT_FALSE(item("continueWithQuery"));
    key(Qt::Key_Backtab);
    ASSERT_EQ(focusedName(), "searchQuery");
    ASSERT_TRUE(item("continueWithQuery")) << "the list has not come back";
    EXPECT_TRUE(item("continueWithQuery")->property("highlighted").toBool());
    shoot("suggestions-link-after-tab");

    // Escape closes it, and Down opens it again.
    key(Qt::Key_Escape);
    EXPECT_FALSE(item("continueWithQuery"));
    key(Qt::Key_Down);
    ASSERT_TRUE(item("continueWithQuery")) << "Down does not open the list";
    key(Qt::Key_Return);
    EXPECT_TRUE(eval("suggestionsViewModel.currentQuerySelected").toBool());

    // Once the typed name is chosen, coming back to the field opens nothing.
    key(Qt::Key_Tab);
    key(Qt::Key_Backtab);
    EXPECT_FALSE(item("continueWithQuery"));

    // Beneath rows that the search found, the link stands alone.
    QTest::keySequence(&view, QKeySequence::SelectAll);
    type("dance");
    ASSERT_TRUE(item("continueWithQuery"));
    EXPECT_FALSE(item("noMatches"));
}

TEST_F(ViewsTest, UpFromTheLinkGoesBackToTheRowsAndAClickOnTheLinkFollowsIt)
{
    show();
    QTest::mouseMove(&view, QPoint(5, view.height() - 5));
    type("dance");
    key(Qt::Key_Tab);
    key(Qt::Key_Up);
    ASSERT_TRUE(item("continueWithQuery")) << "the list has closed";
    EXPECT_FALSE(item("continueWithQuery")->property("highlighted").toBool());
    key(Qt::Key_Return);
    EXPECT_EQ(eval("searchQuery").toString(), "dance (original sound)") << "The last row was current";

    QTest::keySequence(&view, QKeySequence::SelectAll);
    type("nobody");
    ASSERT_TRUE(item("suggestions"));
    EXPECT_EQ(item("suggestions")->property("count").toInt(), 0);
    shoot("suggestions-none");
    click("continueWithQuery");
    EXPECT_TRUE(eval("suggestionsViewModel.currentQuerySelected").toBool());
    EXPECT_FALSE(item("suggestions"));
}

TEST_F(ViewsTest, TheMenuBarIsReachedByItsAccessKeysAndF10AndGivesTheKeyboardBack)
{
    show();
    const auto title = [&](int index) {
        return evalInView(QString("menuBar.itemAt(%1).contentItem.text").arg(index)).toString();
    };

    EXPECT_EQ(title(0), "File");
    QTest::keyPress(&view, Qt::Key_Alt, Qt::AltModifier);
    settle();
    EXPECT_EQ(title(0), "<u>F</u>ile");
    EXPECT_EQ(title(5), "<u>H</u>elp");
    shoot("menu-access-keys");
    QTest::keyRelease(&view, Qt::Key_Alt, Qt::AltModifier);
    settle();
    EXPECT_EQ(title(0), "File");
    EXPECT_EQ(openMenu(), -1) << "Alt alone opens nothing";

    // Each title by its own letter, and none of them types into the search field, which has the keyboard.
    const QList<std::pair<Qt::Key, int>> accessKeys{{Qt::Key_F, 0}, {Qt::Key_E, 1}, {Qt::Key_D, 2},
                                                    {Qt::Key_V, 3}, {Qt::Key_T, 4}, {Qt::Key_H, 5}};
    for (const auto& [letter, index] : accessKeys) {
        key(letter, Qt::AltModifier);
        EXPECT_EQ(openMenu(), index) << title(index).toStdString();
        key(Qt::Key_Escape);
        EXPECT_EQ(openMenu(), -1);
        EXPECT_EQ(focusedName(), "searchQuery") << "after " << title(index).toStdString();
    }
    EXPECT_EQ(item("searchQuery")->property("text").toString(), "");

    // F10 opens the first menu; the arrows go on to the next ones and back round.
    key(Qt::Key_F10);
    EXPECT_EQ(openMenu(), 0);
    shoot("menu-file-by-f10");
    key(Qt::Key_Right);
    EXPECT_EQ(openMenu(), 1);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(openMenu(), 5);
    key(Qt::Key_Escape);
    EXPECT_EQ(openMenu(), -1);
    EXPECT_EQ(focusedName(), "searchQuery");
}

// However fast the user types after a menu opens, by the pointer or by its access key, the key goes to that menu:
// Escape typed at once closes each of them, gives the keyboard back and leaves no title lit.
TEST_F(ViewsTest, EscapeTypedTheMomentAMenuOpensClosesIt)
{
    show();
    const int titles = evalInView("menuBar.count").toInt();
    const auto title = [&](int index) {
        return evalInView(QString("menuBar.itemAt(%1)").arg(index)).value<QQuickItem*>();
    };
    const auto openMenus = [&] {
        int open = 0;
        for (int index = 0; index < titles; ++index)
            open += evalInView(QString("menuBar.menuAt(%1).visible").arg(index)).toBool();
        return open;
    };
    const auto litTitles = [&] {
        int lit = 0;
        for (int index = 0; index < titles; ++index)
            lit += title(index)->property("lit").toBool();
        return lit;
    };
    const QString focused = focusedName();
    const Qt::Key accessKeys[] = {Qt::Key_F, Qt::Key_E, Qt::Key_D, Qt::Key_V, Qt::Key_T, Qt::Key_H};
    ASSERT_EQ(titles, static_cast<int>(std::size(accessKeys)));
    for (int index = 0; index < titles; ++index) {
        QQuickItem* const opened = title(index);
        const std::string name = opened->property("text").toString().toStdString();
        const std::pair<const char*, std::function<void()>> openings[] = {
            {"a click",
             [&] {
                 QTest::mouseClick(&view, Qt::LeftButton, {}, opened->mapToScene({10, 10}).toPoint());
             }},
            {"its access key", [&] { QTest::keyClick(&view, accessKeys[index], Qt::AltModifier); }},
        };
        for (const auto& [way, open] : openings) {
            open();
            ASSERT_EQ(openMenus(), 1) << name << " by " << way;
            typeAhead({Qt::Key_Escape});
            QTest::mouseMove(&view, QPoint(5, view.height() - 5));
            settle();
            EXPECT_EQ(openMenus(), 0) << name << " by " << way;
            EXPECT_EQ(litTitles(), 0) << name << " by " << way;
            EXPECT_EQ(focusedName(), focused) << name << " by " << way;
        }
    }
}

// While a screen reader listens to the keys, the desktop's accessibility bridge holds each plain key until the reader
// has seen it, but lets a chord's shortcut through at once: the Alt of Alt+V can reach the window after V has opened
// the View menu. That late Alt leaves the menu open and ready for the arrow keys, and Alt with another title's letter
// still goes on to that menu.
TEST_F(ViewsTest, TheAltOfAnAccessKeyThatComesAfterItsMenuOpenedLeavesTheMenuOpen)
{
    show();
    const auto highlighted = [&](int menu) {
        return evalInView(QString("menuBar.menuAt(%1).currentIndex").arg(menu)).toInt();
    };
    const std::pair<Qt::Key, int> accessKeys[] = {{Qt::Key_F, 0}, {Qt::Key_E, 1}, {Qt::Key_D, 2},
                                                  {Qt::Key_V, 3}, {Qt::Key_T, 4}, {Qt::Key_H, 5}};
    for (const auto& [letter, index] : accessKeys) {
        QTest::keyPress(&view, letter, Qt::AltModifier);
        QTest::keyRelease(&view, letter, Qt::AltModifier);
        QTest::keyPress(&view, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(&view, Qt::Key_Alt, Qt::AltModifier);
        settle();
        ASSERT_EQ(openMenu(), index) << "menu " << index;
        key(Qt::Key_Down);
        EXPECT_GE(highlighted(index), 0) << "menu " << index;
        key(Qt::Key_Escape);
        EXPECT_EQ(openMenu(), -1);
    }
    key(Qt::Key_V, Qt::AltModifier);
    ASSERT_EQ(openMenu(), 3);
    key(Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(openMenu(), 5) << "Alt+H in the open View menu";
    key(Qt::Key_Escape);
    EXPECT_EQ(openMenu(), -1);
    EXPECT_EQ(focusedName(), "searchQuery");
}

// Qt takes the keyboard from the program a moment after a window that it counted as having it has gone, unless the
// display tells of another window of the program getting it, as after a dialog that closed before the window manager
// had given it the keyboard. The display still gives the keys to the main window then, which takes the keyboard back.
TEST_F(ViewsTest, AWindowThatTheDisplayStillGivesTheKeysToTakesTheKeyboardBackWhenQtCountsItGone)
{
    show();
    // What the display tells as the keyboard leaves the window, which here it does not.
    xcb_connection_t* const connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_focus_out_event_t left{};
    left.response_type = XCB_FOCUS_OUT;
    left.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    left.mode = XCB_NOTIFY_MODE_NORMAL;
    left.event = static_cast<xcb_window_t>(view.winId());
    QSignalSpy changes(qGuiApp, &QGuiApplication::focusWindowChanged);
    xcb_send_event(connection, 0, left.event, XCB_EVENT_MASK_FOCUS_CHANGE, reinterpret_cast<const char*>(&left));
    xcb_flush(connection);
    ASSERT_TRUE(support::waitUntil([&] {
        return std::ranges::any_of(changes,
                                   [](const QVariantList& change) { return !change.value(0).value<QWindow*>(); });
    })) << "Qt never let the keyboard go";
    EXPECT_TRUE(support::waitUntil([&] { return view.isActive() && view.activeFocusItem(); }))
        << "the window with the keyboard: " << focusWindowName();
    // And keys reach its controls again.
    type("dance");
    EXPECT_EQ(item("searchQuery")->property("text").toString(), "dance");
}

// A key that the user types reaches the window once the window manager has given the keyboard back to it, as it
// does after a window of its own has closed: a key meant for an open menu is not lost meanwhile.
TEST_F(ViewsTest, AKeyForAMenuWaitsForTheKeyboardThatAnotherWindowHeldForAMoment)
{
    show();
    QWindow elsewhere;
    elsewhere.resize(200, 100);
    elsewhere.show();
    QQuickItem* const file = evalInView("menuBar.itemAt(0)").value<QQuickItem*>();
    QTest::mouseClick(&view, Qt::LeftButton, {}, file->mapToScene({10, 10}).toPoint());
    settle();
    elsewhere.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere, static_cast<int>(support::patience.count())));
    ASSERT_TRUE(evalInView("menuBar.menuAt(0).visible").toBool()) << "the menu closed with the keyboard";
    shoot("menu-while-another-window-has-the-keyboard");

    // Given back on the next turn, which the window manager then carries out.
    QTimer::singleShot(0, &view, [&] { view.requestActivate(); });
    key(Qt::Key_Escape);
    EXPECT_FALSE(evalInView("menuBar.menuAt(0).visible").toBool()) << "the Escape was lost";
}

TEST_F(ViewsTest, CtrlDOpensTheSingleVideoInputAndReturnDownloads)
{
    show();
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
    EXPECT_EQ(calls(),
              QStringList{"single https://www.tiktok.com/@dance.crew/video/7301234567890123456 single media query"});
    EXPECT_TRUE(support::waitUntil([&] { return !item("singleMediaQuery"); }));
}

TEST_F(ViewsTest, SingleVideoPreviewFollowsTheDownloadAndItsCloseCancelsIt)
{
    show();
    eval(R"(
        (() => {
            const stack = stackListViewModel.singleMediaStackViewModel
            stack.state = Application.SingleMediaStackViewModel.InfoReceivingState
            return true
        })())");
    ASSERT_TRUE(support::waitUntil([&] { return item("singleMediaPreview") != nullptr; }));
    settle();
    shoot("preview-info");
    eval(R"(
        (() => {
            const stack = stackListViewModel.singleMediaStackViewModel
            stack.currentMediaItem = Qt.createComponent("file:)" E2E_QML_DIR R"(/standins/Item.qml").createObject(stack,
                { caption: "Sunset over the bay #travel", author: "dance.crew" })
            stack.mediaList.append({ object: stack.currentMediaItem })
            stack.state = Application.SingleMediaStackViewModel.DoneState
            return true
        })())");
    settle();
    EXPECT_TRUE(item("previewShowInFolder"));
    shoot("preview-done");

    // The stack words its error for the window.
    eval("stackListViewModel.singleMediaStackViewModel.error = "
         "Application.SingleMediaStackViewModel.PhotoPostReceivedError; "
         "stackListViewModel.singleMediaStackViewModel.errorTitle = \"Oops! It's a photo post.\"; "
         "stackListViewModel.singleMediaStackViewModel.errorDescription = \"Paste a link to a video post.\"; "
         "stackListViewModel.singleMediaStackViewModel.state = Application.SingleMediaStackViewModel.ErrorState");
    settle();
    EXPECT_EQ(item("previewErrorTitle")->property("text").toString(), "Oops! It's a photo post.");
    EXPECT_EQ(item("previewErrorText")->property("text").toString(), "Paste a link to a video post.");
    shoot("preview-error");

    key(Qt::Key_Escape);
    EXPECT_TRUE(support::waitUntil([&] { return calls().contains("cancelDownload"); }));
}

// Home and End go to the first and the last entry of an open menu, whether one is current or not.
TEST_F(ViewsTest, HomeAndEndGoToTheEndsOfAnOpenMenu)
{
    show();
    eval(someStacks);
    settle();
    evalInView("fileMenu.popup()");
    settle();
    const auto current = [&] { return evalInView("fileMenu.currentIndex").toInt(); };
    const int last = evalInView("fileMenu.count").toInt() - 1;
    ASSERT_EQ(current(), -1);
    key(Qt::Key_End);
    EXPECT_EQ(current(), last);
    key(Qt::Key_Home);
    EXPECT_EQ(current(), 0);
    key(Qt::Key_Escape);
}

TEST_F(ViewsTest, TheViewMenusChooseTheListsAndTheDetailsContentAndOrderByRadioEntries)
{
    show();
    eval(someStacks);
    settle();
    using Entries = QStringList;
    // Opens the View menu, or its Sort menu too, and tells what they show.
    const auto open = [&](const QString& menu, bool sort = false) {
        evalInView(menu + ".popup()");
        settle();
        if (!sort)
            return menuEntries(menu);
        clickEntry(menu + ".itemAt(" + menu + ".count - 1)");
        return menuEntries(menu + ".menuAt(" + menu + ".count - 1)");
    };
    EXPECT_EQ(open("viewMenu"), (Entries{"(x) All", "( ) Users", "( ) Hashtags", "( ) Music", "-", "Sort >"}));
    clickEntry("viewMenu.itemAt(2)");
    EXPECT_TRUE(eval("stackListViewModel.listFilter.filterMode === Application.StackListFilter.Hashtags").toBool());
    EXPECT_EQ(open("viewMenu"), (Entries{"( ) All", "( ) Users", "(x) Hashtags", "( ) Music", "-", "Sort >"}));
    key(Qt::Key_Escape);
    // The user's own order has no direction.
    EXPECT_EQ(open("viewMenu", true), (Entries{"(x) User-Defined", "( ) Name", "( ) Date Added", "( ) Last Updated",
                                               "( ) Item Count", "-", "( ) Ascending (off)", "( ) Descending (off)"}));
    shoot("view-menu-sort");
    clickEntry("viewMenu.menuAt(5).itemAt(1)");
    EXPECT_TRUE(eval("stackListViewModel.listFilter.sortMode === Application.StackSortMode.ByName").toBool());
    open("viewMenu", true);
    clickEntry("viewMenu.menuAt(5).itemAt(6)");
    EXPECT_EQ(eval("stackListViewModel.listFilter.sortOrder").toInt(), Qt::AscendingOrder);
    EXPECT_EQ(open("viewMenu", true), (Entries{"( ) User-Defined", "(x) Name", "( ) Date Added", "( ) Last Updated",
                                               "( ) Item Count", "-", "(x) Ascending", "( ) Descending"}));
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    // A list changed elsewhere checks its entry here too.
    eval("stackListViewModel.listFilter.filterMode = Application.StackListFilter.All");
    EXPECT_EQ(open("viewMenu").value(0), "(x) All");
    key(Qt::Key_Escape);

    // An account's details offer its kinds of content, the favourites only where it has them; a hashtag's, none.
    const auto details = [&](int row, const QString& prepare) {
        eval(QString("stackListViewModel.listFilter.get(%1).object.%2").arg(row).arg(prepare));
        evalInView(QString("actions.showDetails(actions.stackListViewModel.listFilter.get(%1).object)").arg(row));
        settle();
    };
    details(0, "favoritesFilter = false");
    EXPECT_EQ(open("viewDetailsMenu"), (Entries{"(x) All", "( ) Avatar", "( ) Feed", "( ) Liked", "-", "Sort >"}));
    clickEntry("viewDetailsMenu.itemAt(3)");
    EXPECT_TRUE(eval("stackListViewModel.listFilter.get(0).object.mediaList.contentFilterMode === "
                     "Application.MediaFilter.Liked")
                    .toBool());
    EXPECT_EQ(open("viewDetailsMenu", true),
              (Entries{"(x) Download Date", "( ) Create Date", "-", "(x) Newest first", "( ) Oldest first"}));
    clickEntry("viewDetailsMenu.menuAt(6).itemAt(4)");
    EXPECT_EQ(eval("stackListViewModel.listFilter.get(0).object.mediaList.sortOrder").toInt(), Qt::AscendingOrder);
    EXPECT_EQ(open("viewDetailsMenu", true).value(4), "(x) Oldest first");
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    evalInView("actions.popScreen()");
    settle();

    details(0, "favoritesFilter = true");
    EXPECT_EQ(open("viewDetailsMenu"),
              (Entries{"(x) All", "( ) Avatar", "( ) Feed", "( ) Liked", "( ) Favorites", "-", "Sort >"}));
    shoot("details-view-menu");
    key(Qt::Key_Escape);
    evalInView("actions.popScreen()");
    settle();
    details(1, "state = Application.MediaStackViewModel.DoneState");
    EXPECT_EQ(open("viewDetailsMenu"), (Entries{"(x) All", "-", "Sort >"}));
    key(Qt::Key_Escape);
}

TEST_F(ViewsTest, ATileOrAFixedStackAsksTheWindowForTheAuthorsStackAndForTheRemovalOfAll)
{
    show();
    eval(someStacks);
    // A post of the account "private.one", which has a stack of its feed, in the stack of "dance.crew".
    eval(R"(
        (() => {
            const stack = stackListViewModel.listFilter.get(0).object
            const item = Qt.createComponent("file:)" E2E_QML_DIR R"(/standins/Item.qml").createObject(stack,
                { caption: "Guest post", author: "private.one" })
            stack.mediaList.insert(0, { object: item })
            stackListViewModel.listFilter.filterMode = Application.StackListFilter.Users
            return true
        })())");
    settle();
    // Opens the menu of the guest's tile with the keyboard, and in it the submenu with the author.
    const auto openAuthorMenu = [&] {
        const QList<QQuickItem*> tiles = visibleItems("mediaItem");
        const auto guest = std::ranges::find_if(
            tiles, [](QQuickItem* tile) { return tile->property("author").toString() == "private.one"; });
        ASSERT_NE(guest, tiles.end());
        (*guest)->forceActiveFocus(Qt::TabFocusReason);
        settle();
        key(Qt::Key_Menu);
        key(Qt::Key_Up);
        key(Qt::Key_Right);
        ASSERT_TRUE(item("authorFeedEntry")) << "the submenu with the author is not open";
    };
    openAuthorMenu();
    EXPECT_TRUE(item("authorFeedEntry")->property("text").toString().startsWith("Show Author\u2019s Feed"));
    EXPECT_TRUE(item("authorLikedEntry")->property("text").toString().startsWith("Subscribe to Author\u2019s Liked"));
    click("authorFeedEntry");
    EXPECT_EQ(calls().value(0), "view 3");
    EXPECT_TRUE(eval("stackListViewModel.listFilter.filterMode === Application.StackListFilter.All").toBool());
    // Back to the stack with the guest's tile.
    eval("stackListViewModel.viewStackRequested(0)");
    settle();
    openAuthorMenu();
    click("authorLikedEntry");
    EXPECT_EQ(calls().value(2), "addLiked private.one subscribe-to-liked-author-stack-list");

    // From the details, the stack in the list takes the place of the details.
    evalInView("actions.showDetails(actions.stackListViewModel.listFilter.get(0).object)");
    settle();
    ASSERT_TRUE(item("details"));
    openAuthorMenu();
    click("authorFeedEntry");
    EXPECT_TRUE(support::waitUntil([&] { return !item("details") && item("mediaStacksList"); }));
    EXPECT_EQ(calls().value(3), "view 3");

    // The fixed stacks' menus ask before they remove all that they hold.
    const auto clickEntry = [&](const QString& text) {
        QList<QQuickItem*> pending{view.contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem* const entry = pending.takeFirst();
            if (entry->isVisible() && entry->inherits("QQuickMenuItem") && entry->property("text") == text) {
                QTest::mouseClick(&view, Qt::LeftButton, {},
                                  entry->mapToScene(entry->boundingRect().center()).toPoint());
                return settle();
            }
            pending << entry->childItems();
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
    };
    const struct
    {
        const char* stack;
        const char* viewModel;
        const char* entry;
        const char* question;
    } fixedStacks[] = {
        {"singleMediaStack", "singleMediaStackViewModel", "Remove All Single Videos",
         "Are you sure you want to remove all single videos?"},
        {"watermarkFreeStack", "stackWithoutWatermarkViewModel", "Remove All Videos Without Watermark",
         "Remove all videos without watermark?"},
    };
    for (const auto& [stack, viewModel, entry, question] : fixedStacks) {
        SCOPED_TRACE(stack);
        eval(QString(R"(
            (() => {
                const stack = stackListViewModel.%1
                stack.mediaList.append({ object: Qt.createComponent("file:)" E2E_QML_DIR
                     R"(/standins/Item.qml").createObject(stack) })
                return true
            })())")
                 .arg(viewModel));
        settle();
        QQuickItem* const fixed = item(stack);
        ASSERT_TRUE(fixed);
        fixed->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Menu);
        clickEntry(entry);
        ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
        EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), question);
        closeMessageBox(Qt::Key_Escape);
    }
}

TEST_F(ViewsTest, EveryStacksMenuHoldsTheEntriesOfItsPlaceAndShowsItsOwnFolder)
{
    show();
    eval(someStacks);
    eval(R"(
        (() => {
            for (const stack of [stackListViewModel.singleMediaStackViewModel, stackListViewModel.stackWithoutWatermarkViewModel])
                stack.mediaList.append({ object: Qt.createComponent("file:)" E2E_QML_DIR
         R"(/standins/Item.qml").createObject(stack) })
            return true
        })())");
    settle();
    const auto shownEntries = [](QObject* menu) {
        QList<QQuickItem*> entries;
        for (int index = 0; index < menu->property("count").toInt(); ++index) {
            QQuickItem* entry = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
            if (entry && entry->isVisible())
                entries << entry;
        }
        return entries;
    };
    // The entries of an open menu as they are seen: texts, "-" for a separator, a submenu's entries in brackets.
    std::function<QStringList(QObject*)> entriesOf = [&](QObject* menu) {
        QStringList entries;
        for (QQuickItem* const entry : shownEntries(menu)) {
            auto* const subMenu = entry->property("subMenu").value<QObject*>();
            if (entry->inherits("QQuickMenuSeparator")) {
                entries << "-";
            } else if (!subMenu) {
                entries << entry->property("text").toString();
            } else {
                QMetaObject::invokeMethod(subMenu, "open");
                settle();
                entries << entry->property("text").toString() + " [" + entriesOf(subMenu).join(", ") + "]";
                QMetaObject::invokeMethod(subMenu, "close");
                settle();
            }
        }
        return entries;
    };
    const auto openMenu = [&] {
        QObject* open = nullptr;
        for (QObject* const object : windowObjects()) {
            if (object->inherits("QQuickMenu") && object->property("opened").toBool()) {
                EXPECT_FALSE(open) << "two menus are open";
                open = object;
            }
        }
        return open;
    };
    const auto opensBy = [&](const char* stack) {
        return [=, this] {
            item(stack)->forceActiveFocus(Qt::TabFocusReason);
            key(Qt::Key_Menu);
        };
    };
    const auto opensInDetails = [&](const char* stack, const char* details) {
        return [=, this] {
            QMetaObject::invokeMethod(item(stack), "detailsRequested");
            ASSERT_TRUE(support::waitUntil([&] { return item(details) != nullptr; }));
            settle();
            auto* const posts = item(details)->property("grid").value<QQuickItem*>();
            ASSERT_TRUE(posts);
            QMetaObject::invokeMethod(item(details), "contextMenuRequested", Q_ARG(QQuickItem*, posts), Q_ARG(qreal, 0),
                                      Q_ARG(qreal, 0));
            settle();
        };
    };
    const QString subscription = "stackListViewModel.listFilter.get(0).object";
    const QString singleVideos = "stackListViewModel.singleMediaStackViewModel";
    const QString withoutWatermarks = "stackListViewModel.stackWithoutWatermarkViewModel";
    const struct
    {
        const char* place;
        std::function<void()> open;
        QString viewModel;
        QStringList entries;
    } places[] = {
        // The stand-ins' stacks are in the user's own order, in which a subscription can be moved.
        {"a subscription in the list",
         opensBy("mediaStack"),
         subscription,
         {"Show Details", "-", "Show in Folder", "Show on TikTok", "-",
          "More [Copy Link, -, Up the List, Down the List]", "-", "Remove"}},
        {"the single videos in the list",
         opensBy("singleMediaStack"),
         singleVideos,
         {"Show Details", "Show in Folder", "-", "Remove All Single Videos"}},
        {"the copies without a watermark in the list",
         opensBy("watermarkFreeStack"),
         withoutWatermarks,
         {"Show Details", "Show in Folder", "-", "Remove All Videos Without Watermark"}},
        {"a subscription's details",
         opensInDetails("mediaStack", "details"),
         subscription,
         {"Show in Folder", "Show on TikTok", "-", "Copy Link"}},
        {"the details of the copies without a watermark",
         opensInDetails("watermarkFreeStack", "singleMediaDetails"),
         withoutWatermarks,
         {"Show in Folder"}},
    };
    for (const auto& [place, open, viewModel, entries] : places) {
        SCOPED_TRACE(place);
        open();
        QObject* const menu = openMenu();
        ASSERT_TRUE(menu);
        EXPECT_EQ(entriesOf(menu).join(" | "), entries.join(" | "));
        // Show in Folder reaches the stack that the menu was opened on.
        const int shown = eval(viewModel + ".shows").toInt();
        const QList<QQuickItem*> shownNow = shownEntries(menu);
        const auto folder = std::ranges::find_if(
            shownNow, [](QQuickItem* entry) { return entry->property("text") == "Show in Folder"; });
        ASSERT_NE(folder, shownNow.end());
        QTest::mouseClick(&view, Qt::LeftButton, {},
                          (*folder)->mapToScene((*folder)->boundingRect().center()).toPoint());
        settle();
        EXPECT_EQ(eval(viewModel + ".shows").toInt(), shown + 1);
        EXPECT_FALSE(openMenu()) << "the menu stays open";
        // Back to the list of stacks.
        if (!item("mediaStacksList")) {
            key(Qt::Key_Escape);
            ASSERT_TRUE(support::waitUntil([&] { return item("mediaStacksList") != nullptr; }));
        }
    }
    // The list offers to move a subscription only while the stacks are in the user's own order.
    eval("stackListViewModel.listFilter.sortMode = Application.StackSortMode.ByName; true");
    settle();
    opensBy("mediaStack")();
    ASSERT_TRUE(openMenu());
    EXPECT_THAT(entriesOf(openMenu()), testing::Contains("More [Copy Link]"));
    key(Qt::Key_Escape);
}

TEST_F(ViewsTest, TheFirstScreenOfStacksIsDrawnBeforeTheStacksBelowItAreMade)
{
    show();
    // Hidden while it has no stacks.
    auto* const list = view.rootObject()->findChild<QQuickItem*>("stackList");
    ASSERT_TRUE(list);
    const auto stacksBelowTheScreen = [list] {
        const qreal bottom = list->property("contentY").toReal() + list->height();
        const auto* content = list->property("contentItem").value<QQuickItem*>();
        return std::ranges::count_if(content->childItems(), [&](const QQuickItem* child) {
            return child->objectName() == "mediaStack" && child->y() >= bottom;
        });
    };
    // Looked at as each frame is drawn, before anything that the frame itself sets off.
    std::optional<qsizetype> belowAtTheFirstFrame;
    const QMetaObject::Connection watch = QObject::connect(
        &view, &QQuickWindow::frameSwapped, &view,
        [&] {
            if (!belowAtTheFirstFrame && list->property("count").toInt() > 0)
                belowAtTheFirstFrame = stacksBelowTheScreen();
        },
        Qt::DirectConnection);
    // All in one turn, as a library's stacks are listed.
    eval(someStacks);
    settle();
    QObject::disconnect(watch);
    ASSERT_TRUE(belowAtTheFirstFrame) << "no frame was drawn with the stacks";
    EXPECT_EQ(*belowAtTheFirstFrame, 0) << "stacks below the first screen were made before it was drawn";
    EXPECT_GT(stacksBelowTheScreen(), 0) << "the stack below the screen was not made after the first screen";
}

TEST_F(ViewsTest, StacksFillTheListAndOpenTheirDetails)
{
    show();
    eval(someStacks);
    settle();
    ASSERT_TRUE(item("mediaStacksList"));
    EXPECT_GE(visibleItems("mediaStack").size(), 2) << "Two stacks fit";
    shoot("stacks");

    click("stackPin");
    EXPECT_TRUE(eval("stackListViewModel.listFilter.get(0).object.pinned").toBool());
    click("stackUpdate");
    EXPECT_EQ(eval("stackListViewModel.listFilter.get(0).object.updates").toInt(), 1);
    click("stackUpdate");
    EXPECT_EQ(eval("stackListViewModel.listFilter.get(0).object.stops").toInt(), 1);

    // The menu works from the keyboard: Down steps over the separators to its last entry, "Remove".
    click("stackMore");
    ASSERT_TRUE(item("stackRemove"));
    for (int step = 0; step < 5; ++step)
        key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_TRUE(eval("stackListViewModel.listFilter.get(0).object.removed").toBool());
    EXPECT_FALSE(item("stackRemove"));
    // Up, with no entry highlighted yet, goes to the last one; the button's tooltip does not stay over the menu.
    QObject* const tooltip = view.rootObject()->findChild<QObject*>("windowTooltip");
    ASSERT_TRUE(tooltip);
    QMetaObject::invokeMethod(tooltip, "showTooltip", Q_ARG(QVariant, "More"),
                              Q_ARG(QVariant, QVariant::fromValue<QObject*>(item("stackMore"))),
                              Q_ARG(QVariant, Qt::AlignHCenter), Q_ARG(QVariant, Qt::AlignBottom),
                              Q_ARG(QVariant, true), Q_ARG(QVariant, 0));
    EXPECT_TRUE(support::waitUntil([&] { return item("windowTooltip"); }));
    click("stackMore");
    shoot("stack-menu");
    EXPECT_FALSE(item("windowTooltip"));
    key(Qt::Key_Up);
    EXPECT_TRUE(item("stackRemove")->property("highlighted").toBool());
    key(Qt::Key_Escape);

    click("stackDetails");
    ASSERT_TRUE(item("details"));
    EXPECT_EQ(item("detailsTitle")->property("text").toString(), "dance.crew");
    // The posts that the stack counts: 12 of the feed, 3 liked.
    EXPECT_TRUE(item("detailsCount")->property("text").toString().startsWith("15 post"));
    shoot("details");

    click("detailsTabLiked");
    EXPECT_TRUE(eval("stackListViewModel.listFilter.get(0).object.mediaList.contentFilterMode === "
                     "Application.MediaFilter.Liked")
                    .toBool());
    EXPECT_TRUE(evalInView("menuBar.menuAt(3) === viewDetailsMenu").toBool());
    key(Qt::Key_Escape);
    EXPECT_TRUE(support::waitUntil([&] { return item("mediaStacksList") != nullptr; }));
    // Back in the list, the stack shows all of its media again, and the View menu is the list's own once more.
    EXPECT_TRUE(eval("stackListViewModel.listFilter.get(0).object.mediaList.contentFilterMode === "
                     "Application.MediaFilter.All")
                    .toBool());
    EXPECT_TRUE(evalInView("viewMenu !== null && menuBar.menuAt(3) === viewMenu").toBool());
}

/// The shown items below `root`, itself left out, in the order of a walk through each item's children.
QList<QQuickItem*> shownBelow(QQuickItem* root)
{
    QList<QQuickItem*> found;
    QList<QQuickItem*> pending = root->childItems();
    while (!pending.isEmpty()) {
        QQuickItem* const item = pending.takeFirst();
        if (!item->isVisible())
            continue;
        found << item;
        pending << item->childItems();
    }
    return found;
}

/// `items` in the order in which they stand in the window: by rows from the top, each row from the left.
QList<QQuickItem*> inPlaceOrder(QList<QQuickItem*> items)
{
    std::ranges::sort(items, {}, [](const QQuickItem* item) {
        const QPointF place = item->mapToScene({});
        return std::pair(place.y(), place.x());
    });
    return items;
}

TEST_F(ViewsTest, ATileShowsTheBadgesOfWhatItIsAndOnHoverItsTimeCaptionAndButtons)
{
    show();
    resizeTo({1280, 800});
    eval(R"(
        (() => {
            const stack = Qt.createComponent("file:)" E2E_QML_DIR
         R"(/standins/Stack.qml").createObject(stackListViewModel, { title: "badges" })
            stack.mediaList.sortMode = Application.MediaSortMode.ByPostingDate
            const item = Qt.createComponent("file:)" E2E_QML_DIR R"(/standins/Item.qml")
            const Item = Application.MediaItemViewModel
            for (const extra of [{ mediaType: Item.AvatarType },
                                 { mediaType: Item.Photo, indexOfMediaInPublication: 2, countOfMediaInPublication: 3 },
                                 { liked: true, favorites: true }, { favorites: true, unwatched: true }, {}]) {
                const caption = "Clip " + stack.mediaList.count
                stack.mediaList.append({ object: item.createObject(stack, Object.assign({ caption }, extra)) })
            }
            stackListViewModel.listFilter.append({ object: stack })
            return true
        })())");
    settle();
    // The tiles from left to right.
    const auto tiles = [&] { return inPlaceOrder(visibleItems("mediaItem")); };
    // Each tile's badges, top row first, as a screen reader names them.
    const auto badges = [&] {
        QStringList all;
        for (QQuickItem* const tile : tiles()) {
            QList<QQuickItem*> found;
            for (QQuickItem* const item : shownBelow(tile))
                if (QString(item->metaObject()->className()).startsWith("Badge_QMLTYPE"))
                    found << item;
            QStringList names;
            for (const QQuickItem* const badge : inPlaceOrder(found)) {
                const QString text = badge->property("text").toString();
                names << (text.isEmpty() ? badge->property("iconName").toString() : text);
            }
            all << names.join(", ");
        }
        return all;
    };
    ASSERT_EQ(tiles().size(), 5);
    EXPECT_EQ(badges(), (QStringList{"Avatar", "Photo, 2 of 3", "Liked", "Favorite, New", ""}));
    shoot("tile-badges");
    // They follow the item.
    eval(R"(
        (() => {
            const media = stackListViewModel.listFilter.get(0).object.mediaList
            media.get(3).object.unwatched = false
            media.get(4).object.liked = true
            media.get(4).object.unwatched = true
            media.sortMode = Application.MediaSortMode.ByRecordingDate
            return true
        })())");
    settle();
    EXPECT_EQ(badges(), (QStringList{"Avatar", "Photo", "Liked", "Favorite", "Liked, New"}));

    // The pointer over a tile shows its time, its caption and its buttons, which work; away from it, they go.
    const auto shownTexts = [&](QQuickItem* tile) {
        QStringList texts;
        for (QQuickItem* const item : shownBelow(tile))
            if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
                texts << item->property("text").toString();
        return texts;
    };
    QQuickItem* const last = tiles().value(4);
    EXPECT_THAT(shownTexts(last), testing::Not(testing::Contains("Clip 4")));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QTest::mouseMove(&view, last->mapToScene(last->boundingRect().center()).toPoint());
        settle();
        const QStringList texts = shownTexts(last);
        EXPECT_THAT(texts, testing::Contains("Clip 4"));
        shoot("tile-hovered");
        // In the locale's short form, with the year in full.
        EXPECT_TRUE(std::ranges::any_of(texts, [](const QString& text) { return text == "4/12/2026 2:05 PM"; }))
            << texts.join(" | ").toStdString();
        click("mediaShowInFolder");
        EXPECT_EQ(eval("stackListViewModel.listFilter.get(0).object.mediaList.get(4).object.shows").toInt(), round + 1);
        EXPECT_TRUE(item("mediaMore"));
        QTest::mouseMove(&view, QPoint(5, view.height() - 5));
        settle();
        EXPECT_FALSE(item("mediaShowInFolder"));
        EXPECT_THAT(shownTexts(last), testing::Not(testing::Contains("Clip 4")));
    }
}

TEST_F(ViewsTest, AStackScrolledIntoViewShowsItsOwnTitleAndTilesAndTheMenuOfAStackScrolledAwayCloses)
{
    show();
    resizeTo({1280, 800});
    eval(R"(
        (() => {
            const item = Qt.createComponent("file:)" E2E_QML_DIR R"(/standins/Item.qml")
            for (let index = 0; index < 30; ++index) {
                const title = "stack " + index
                const stack = Qt.createComponent("file:)" E2E_QML_DIR
         R"(/standins/Stack.qml").createObject(stackListViewModel, { title })
                for (let clip = 0; clip < 3; ++clip)
                    stack.mediaList.append({ object: item.createObject(stack, { caption: title + " clip " + clip }) })
                stackListViewModel.listFilter.append({ object: stack })
            }
            return true
        })())");
    settle();
    const auto stacks = [&] { return inPlaceOrder(visibleItems("mediaStack")); };
    // Every stack on the screen shows its own title and tiles, and no other stack's.
    const auto expectOwnContent = [&](const char* where) {
        SCOPED_TRACE(where);
        ASSERT_FALSE(stacks().isEmpty());
        for (QQuickItem* const stack : stacks()) {
            const QString title = stack->property("viewModel").value<QObject*>()->property("title").toString();
            QStringList titles;
            QStringList captions;
            for (QQuickItem* const item : shownBelow(stack)) {
                if (item->objectName() == "stackTitle")
                    titles << item->property("text").toString();
                else if (item->objectName() == "mediaItem")
                    captions << item->property("viewModel").value<QObject*>()->property("caption").toString();
            }
            EXPECT_EQ(titles, QStringList{title});
            ASSERT_FALSE(captions.isEmpty()) << title.toStdString();
            for (const QString& caption : captions)
                EXPECT_TRUE(caption.startsWith(title + " clip"))
                    << caption.toStdString() << " in " << title.toStdString();
        }
    };
    expectOwnContent("at the top");

    // As the wheel scrolls, which leaves the list's current stack, the first, where it is.
    auto* const list = view.rootObject()->findChild<QQuickItem*>("stackList");
    ASSERT_TRUE(list);
    const auto scrollTo = [&](qreal share) {
        list->setProperty("contentY", list->property("contentHeight").toReal() * share);
        settle();
    };
    // The part of that name of the second stack, which stands where it did at the top, or the stack itself.
    const auto secondStacks = [&](const QString& name) -> QQuickItem* {
        QList<QQuickItem*> parts = shownBelow(stacks().value(1));
        parts.prepend(stacks().value(1));
        const auto part = std::ranges::find(parts, name, &QObject::objectName);
        return part == parts.end() ? nullptr : *part;
    };
    QQuickItem* const more = secondStacks("stackMore");
    ASSERT_TRUE(more);
    QTest::mouseClick(&view, Qt::LeftButton, {}, more->mapToScene(more->boundingRect().center()).toPoint());
    settle();
    ASSERT_TRUE(item("stackRemove"));
    scrollTo(0.5);
    EXPECT_FALSE(item("stackRemove")) << "the menu of a stack scrolled away stays open";
    expectOwnContent("further down");

    // The keyboard on a stack, one of its buttons or one of its tiles stays with the list when the stack scrolls
    // away, as when it is deleted.
    for (const QString holder : {"mediaStack", "stackMore", "mediaItem"}) {
        SCOPED_TRACE(holder.toStdString());
        scrollTo(0);
        QQuickItem* const part = secondStacks(holder);
        ASSERT_TRUE(part);
        part->forceActiveFocus(Qt::TabFocusReason);
        settle();
        ASSERT_EQ(focusedName(), holder);
        scrollTo(0.5);
        EXPECT_EQ(focusedName(), "stackList");
    }
    eval("stackListViewModel.viewStackRequested(0)");
    settle();
    expectOwnContent("back at the top");
}

TEST_F(ViewsTest, AStackWithoutMediaSaysWhetherItIsLookingForSome)
{
    show();
    resizeTo({1280, 800});
    addStack("empty", 0);
    settle();
    const auto shownTexts = [&] {
        QStringList texts;
        if (QQuickItem* const stack = item("mediaStack"))
            for (QQuickItem* const item : shownBelow(stack))
                if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
                    texts << item->property("text").toString();
        return texts;
    };
    EXPECT_THAT(shownTexts(), testing::Contains("Nothing has been downloaded yet"));
    shoot("stack-empty");
    // Waiting for its turn, it says so once, in its header: it looks for nothing yet. Paused before its end, it says
    // that, and no date of an update that did not complete.
    eval("stackListViewModel.listFilter.get(0).object.state = Application.MediaStackViewModel.WaitingState");
    settle();
    EXPECT_THAT(shownTexts(), testing::Contains("Waiting for its turn"));
    EXPECT_THAT(shownTexts(), testing::Not(testing::Contains("Looking for media...")));
    // With its place in line, once the list has given it one.
    eval("stackListViewModel.listFilter.get(0).object.placeInLine = 1234");
    settle();
    EXPECT_THAT(shownTexts(), testing::Contains("Waiting for its turn, number 1,234 in line"));
    shoot("stack-waiting");
    eval("stackListViewModel.listFilter.get(0).object.placeInLine = 0");
    eval("stackListViewModel.listFilter.get(0).object.state = Application.MediaStackViewModel.DoneState");
    eval("stackListViewModel.listFilter.get(0).object.paused = true");
    settle();
    EXPECT_THAT(shownTexts(), testing::Contains("Paused"));
    shoot("stack-paused");
    eval("stackListViewModel.listFilter.get(0).object.paused = false");
    eval("stackListViewModel.listFilter.get(0).object.state = Application.MediaStackViewModel.ReceivingState");
    settle();
    EXPECT_THAT(shownTexts(), testing::Contains("Looking for media..."));
    EXPECT_THAT(shownTexts(), testing::Not(testing::Contains("Nothing has been downloaded yet")));
    shoot("stack-empty-receiving");

    // The first post that comes in takes the place of the words.
    eval(R"(
        (() => {
            const stack = stackListViewModel.listFilter.get(0).object
            stack.mediaList.append({ object: Qt.createComponent("file:)" E2E_QML_DIR
         R"(/standins/Item.qml").createObject(stack, { caption: "First" }) })
            return true
        })())");
    settle();
    EXPECT_TRUE(item("mediaItem"));
    EXPECT_THAT(shownTexts(), testing::Not(testing::Contains("Looking for media...")));
    // And a stack that is emptied says so again.
    eval("stackListViewModel.listFilter.get(0).object.mediaList.clear(); true");
    settle();
    EXPECT_THAT(shownTexts(), testing::Contains("Looking for media..."));
}

TEST_F(ViewsTest, TheConnectionBadgeAsksForTheDateAndTimeWhereTheServiceCertificateIsRefusedForItsDates)
{
    // The plain connectivity check may well answer: the service still cannot be reached safely.
    const support::Nginx nginx({.certificate = support::CertificateKind::NotYetValid});
    corvane::http::HttpApplicationContext context(pools.getIoContext().get_executor());
    Base::NetworkReachability::release();
    Base::NetworkReachability::create(context, QStringList{"https://127.0.0.1/"});
    show();
    ASSERT_TRUE(support::waitUntil([&] {
        const QQuickItem* const badge = item("connectionLost");
        return badge && badge->isVisible() && badge->property("title").toString() == "Wrong Date and Time";
    }));
    settle();
    EXPECT_EQ(item("connectionDetail")->property("text").toString(),
              "The computer's date and time look wrong. Please correct them and retry");
    EXPECT_FALSE(item("proxySettings"));
    shoot("clock-wrong");
}

TEST_F(ViewsTest, TheConnectionBadgeToldAProxyThatRefusesTheLoginFromALostConnection)
{
    const support::Tinyproxy proxy({.user = "user", .password = "secret"});
    corvane::http::HttpApplicationContext context(pools.getIoContext().get_executor());
    context.settings()->setProxy(
        {.address = "127.0.0.1", .port = std::to_string(proxy.port()), .user = "user", .password = "wrong"});
    Base::NetworkReachability::release();
    Base::NetworkReachability::create(context, QStringList());
    show();
    const auto badgeSays = [&](const QString& title) {
        const QQuickItem* const badge = item("connectionLost");
        return badge && badge->property("title").toString() == title;
    };
    // Before there is any stack, under the main field with nothing to search through.
    ASSERT_TRUE(item("placeholder"));
    ASSERT_TRUE(support::waitUntil([&] { return badgeSays("Proxy Authentication Required"); }));
    settle();
    shoot("proxy-refused-without-stacks");

    eval(someStacks);
    settle();
    ASSERT_TRUE(badgeSays("Proxy Authentication Required"));
    settle();
    shoot("proxy-refused");
    click("proxySettings");
    EXPECT_TRUE(item("proxyHost")) << "the proxy page is open";
    key(Qt::Key_Escape);
    EXPECT_TRUE(support::waitUntil([&] { return !item("settings"); }));

    // Without the proxy nothing answers here: the network is down.
    context.settings()->setProxy({});
    click("connectionRetry");
    ASSERT_TRUE(support::waitUntil([&] { return badgeSays("Connection Lost"); }));
    settle();
    EXPECT_FALSE(item("proxySettings"));
    shoot("connection-lost");
}

TEST_F(ViewsTest, TheConnectionBadgeBlamesAProxyThatTakesNoConnectionOrIsNoProxyAndNoNoticeHidesIt)
{
    // A web server in the proxy's place answers its tunnel request as no proxy does.
    const support::Nginx nginx;
    const std::string refusing = std::to_string(support::freePort());
    const struct
    {
        const char* what;
        std::string port;
        QString detail;
    } cases[] = {
        {"nothing listens", refusing,
         QString("The proxy 127.0.0.1:%1 takes no connection. Please check the proxy settings and retry")
             .arg(QString::fromStdString(refusing))},
        {"a web server", "80",
         "The proxy 127.0.0.1:80 broke off the connection or answered as no proxy of its type does. Please check the "
         "proxy settings and retry"},
    };
    corvane::http::HttpApplicationContext context(pools.getIoContext().get_executor());
    Base::NetworkReachability::release();
    Base::NetworkReachability::create(context, QStringList());
    show();
    eval(someStacks);
    // The stacks that the proxy fails tell of it too.
    Notification::Center::instance()->pushNotification(
        {.title = "Download error", .description = "Please check your Internet connection and try again."});
    for (const auto& [what, port, detail] : cases) {
        SCOPED_TRACE(what);
        context.settings()->setProxy({.address = "127.0.0.1", .port = port});
        Base::NetworkReachability::instance()->checkNow();
        ASSERT_TRUE(support::waitUntil([&] {
            const QQuickItem* const badge = item("connectionLost");
            return badge && badge->isVisible() && item("connectionDetail")->property("text").toString() == detail;
        })) << item("connectionDetail")->property("text").toString().toStdString();
        settle();
        const QQuickItem* const badge = item("connectionLost");
        EXPECT_EQ(badge->property("title").toString(), "Proxy Unavailable");
        QAccessibleInterface* const told = QAccessible::queryAccessibleInterface(const_cast<QQuickItem*>(badge));
        ASSERT_TRUE(told);
        EXPECT_EQ(told->role(), QAccessible::AlertMessage);
        EXPECT_EQ(told->text(QAccessible::Description), detail) << "the second line is not told";
        ASSERT_TRUE(item("proxySettings"));
        EXPECT_TRUE(item("proxySettings")->isVisible());
        EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(view.size())).contains(badge->mapRectToScene(badge->boundingRect())))
            << "the badge sticks out of the window, past its buttons";
        QQuickItem* const popUps = item("notificationPopUps");
        ASSERT_FALSE(popUps->childrenRect().isEmpty()) << "the notice is not shown";
        EXPECT_FALSE(
            badge->mapRectToScene(badge->boundingRect()).intersects(popUps->mapRectToScene(popUps->childrenRect())))
            << "the notice covers the badge";
        shoot(QString("proxy-%1").arg(what).replace(' ', '-'));
    }
    click("proxySettings");
    EXPECT_TRUE(item("proxyHost")) << "the proxy page is open";
    key(Qt::Key_Escape);
    EXPECT_TRUE(support::waitUntil([&] { return !item("settings"); }));
    Notification::Center::instance()->clearNotifications();
}

TEST_F(ViewsTest, AClipThatCannotBeOpenedIsSaidSoWithItsFolderThenItsPathAndAGoneOneAsGone)
{
    show();
    eval(someStacks);
    settle();
    const QString clip = "stackListViewModel.listFilter.get(0).object.mediaList.get(0).object";
    eval(clip + ".openFailed()");
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    settle();
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "Can't open file");
    shoot("open-failed");
    click("messageBoxAccept");
    EXPECT_EQ(eval(clip + ".shows").toInt(), 1);
    EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));

    // Where no file manager shows the folder either, the path can be copied.
    eval(clip + ".showFailed()");
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    settle();
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "Can't show the folder");
    EXPECT_EQ(item("messageBoxText")->property("text").toString(),
              "No file manager on this computer could show \u2068/tmp/clip.mp4\u2069.");
    shoot("show-failed");
    EXPECT_EQ(item("messageBoxAccept")->property("text").toString(), "Copy Path");
    click("messageBoxAccept");
    EXPECT_EQ(eval(clip + ".pathCopies").toInt(), 1);
    EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));

    // A file that is gone is told as such, and how each kind of item has it again, or that it is being fetched again.
    using Recovery = Dravelin::ViewModel::MediaItem::Recovery;
    const QString gone = "\u2068/tmp/clip.mp4\u2069 is no longer there: it was moved or deleted.";
    const std::map<Recovery, QString> advice = {
        {Recovery::PasteLinkRecovery, gone + " Paste the post's link to download it again."},
        {Recovery::OpenRecovery, gone + " Open it to download it again into its place."},
        {Recovery::RemoveWatermarkRecovery, gone + " Remove the watermark from its video again to make a new copy."},
        {Recovery::NoRecovery, gone},
    };
    const QMetaEnum recoveries = QMetaEnum::fromType<Recovery>();
    for (int index = 0; index < recoveries.keyCount(); ++index) {
        const auto recovery = static_cast<Recovery>(recoveries.value(index));
        ASSERT_TRUE(advice.contains(recovery)) << recoveries.key(index) << " has no advice to check";
        for (const bool fetchingAgain : {false, true}) {
            const std::string name = std::string(recoveries.key(index)) + (fetchingAgain ? ", fetching again" : "");
            SCOPED_TRACE(name);
            eval(clip + QString(".recovery = %1").arg(int(recovery)));
            eval(clip + ".fileGone(" + (fetchingAgain ? "true" : "false") + ")");
            ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
            settle();
            EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "File not found");
            EXPECT_EQ(item("messageBoxText")->property("text").toString(),
                      fetchingAgain ? "\u2068/tmp/clip.mp4\u2069 is no longer there as it was saved: it was moved, "
                                      "deleted or changed. It is being downloaded again."
                                    : advice.at(recovery));
            shoot(QString::fromStdString("file-gone-" + name).replace(", ", "-").replace(' ', '-'));
            click("messageBoxButton");
            EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
        }
    }

    // An opener that has not answered in a while is told, for the file and for its folder, with the path to copy.
    for (const auto& [signal, title] : {std::pair{".openLate()", "The file has not opened yet"},
                                        std::pair{".showLate()", "The folder has not opened yet"}}) {
        eval(clip + signal);
        ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; })) << signal;
        settle();
        EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), title);
        EXPECT_THAT(item("messageBoxText")->property("text").toString().toStdString(),
                    testing::HasSubstr("\u2068/tmp/clip.mp4\u2069"));
        shoot(QString("open-late") + signal);
        click("messageBoxAccept");
        EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); })) << signal;
    }
    EXPECT_EQ(eval(clip + ".pathCopies").toInt(), 3);
}

TEST_F(ViewsTest, TheTilesOfAStackAndOfItsDetailsAreOneTabStopThatTheArrowsMoveThrough)
{
    show();
    eval(someStacks);
    settle();
    const auto focusedCaption = [&] {
        const QQuickItem* const focused = view.activeFocusItem();
        const auto* const item = focused ? focused->property("viewModel").value<QObject*>() : nullptr;
        return focused && focused->objectName() == "mediaItem" && item ? item->property("caption").toString()
                                                                       : QString();
    };
    const auto tabToATile = [&] {
        for (int step = 0; step < 20 && focusedCaption().isEmpty(); ++step)
            key(Qt::Key_Tab);
        return focusedCaption();
    };
    const auto views = [&](int index) {
        return eval(QString("stackListViewModel.listFilter.get(0).object.mediaList.get(%1).object.views").arg(index))
            .toInt();
    };

    // After the stack's buttons, the row's first tile, with its ring showing.
    EXPECT_EQ(tabToATile(), "Clip 0 #fun");
    EXPECT_TRUE(item("mediaFocusRing"));
    shoot("tile-focused");
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(focusedCaption(), "Clip 2 #fun");
    key(Qt::Key_Return);
    EXPECT_EQ(views(2), 1);
    // Its menu by either key, and the keyboard back on the tile once the menu has closed.
    for (const auto& [pressed, modifiers] :
         {std::pair{Qt::Key_F10, Qt::ShiftModifier}, {Qt::Key_Menu, Qt::NoModifier}}) {
        key(pressed, modifiers);
        ASSERT_TRUE(item("mediaViewEntry")) << QKeySequence(pressed | modifiers).toString().toStdString();
        shoot("tile-menu");
        key(Qt::Key_Escape);
        EXPECT_FALSE(item("mediaViewEntry"));
        EXPECT_EQ(focusedCaption(), "Clip 2 #fun");
    }
    // Delete on a tile leaves the subscription around it alone.
    key(Qt::Key_Delete);
    EXPECT_FALSE(eval("stackListViewModel.listFilter.get(0).object.removed").toBool());
    // Tab leaves the row at once, and coming back finds the tile that was current.
    key(Qt::Key_Tab);
    EXPECT_TRUE(focusedCaption().isEmpty());
    key(Qt::Key_Backtab);
    EXPECT_EQ(focusedCaption(), "Clip 2 #fun");

    click("stackDetails");
    ASSERT_TRUE(item("detailsGrid"));
    ASSERT_EQ(tabToATile(), "Clip 0 #fun");
    shoot("details-tile-focused");
    // Down goes to the tile right below, a row on.
    const QPointF first = view.activeFocusItem()->mapToScene({});
    key(Qt::Key_Down);
    ASSERT_NE(focusedCaption(), "");
    const QPointF below = view.activeFocusItem()->mapToScene({});
    EXPECT_EQ(below.x(), first.x());
    EXPECT_GT(below.y(), first.y());
    const int columns = focusedCaption().split(' ').value(1).toInt();
    EXPECT_GT(columns, 1);
    key(Qt::Key_Right);
    EXPECT_EQ(focusedCaption(), QString("Clip %1 #fun").arg(columns + 1));
    key(Qt::Key_Return);
    EXPECT_EQ(views(columns + 1), 1);
    key(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(item("mediaViewEntry"));
    key(Qt::Key_Escape);
    EXPECT_EQ(focusedCaption(), QString("Clip %1 #fun").arg(columns + 1));
}

TEST_F(ViewsTest, ARowWhoseListWasSetAgainBeforeItsFirstTileIsStillATabStop)
{
    show();
    // As a new subscription does: no list until the core has the subscription, then its list, given again when the
    // subscription is set up, and only then the tiles.
    eval(R"((() => {
        const stack = Qt.createComponent("file:)" E2E_QML_DIR R"(/standins/Stack.qml").createObject(stackListViewModel,
            { title: "fresh", stackType: Application.StackType.User, state: Application.MediaStackViewModel.ReceivingState,
              stackInitialized: false })
        stackListViewModel.listFilter.append({ object: stack })
        return true
    })())");
    settle();
    eval("stackListViewModel.listFilter.get(0).object.stackInitialized = true");
    settle();
    eval(R"((() => {
        const stack = stackListViewModel.listFilter.get(0).object
        stack.mediaList = Qt.createComponent("file:)" E2E_QML_DIR R"(/standins/MediaList.qml").createObject(stack)
        return true
    })())");
    settle();
    eval(R"((() => {
        const stack = stackListViewModel.listFilter.get(0).object
        const item = Qt.createComponent("file:)" E2E_QML_DIR R"(/standins/Item.qml")
        for (const caption of ["Clip 0", "Clip 1"])
            stack.mediaList.append({ object: item.createObject(stack, { caption, author: "fresh" }) })
        return true
    })())");
    settle();

    const auto tabReachesATile = [&] {
        for (int step = 0; step < 20; ++step) {
            key(Qt::Key_Tab);
            if (view.activeFocusItem() && view.activeFocusItem()->objectName() == "mediaItem")
                return true;
        }
        return false;
    };
    EXPECT_TRUE(tabReachesATile()) << "Tab never reaches the row of tiles";

    // The same list in the details, given to a grid that was made for it while it was empty.
    eval("stackListViewModel.listFilter.get(0).object.mediaList.clear()");
    click("stackDetails");
    ASSERT_TRUE(item("detailsGrid"));
    eval(R"((() => {
        const stack = stackListViewModel.listFilter.get(0).object
        const item = Qt.createComponent("file:)" E2E_QML_DIR R"(/standins/Item.qml")
        stack.mediaList.append({ object: item.createObject(stack, { caption: "Clip 2", author: "fresh" }) })
        return true
    })())");
    settle();
    EXPECT_TRUE(tabReachesATile()) << "Tab never reaches the grid of tiles";
}

/// The stack around the item with the keyboard, or null.
QQuickItem* stackWithTheKeyboard(const QQuickView& view)
{
    for (QQuickItem* item = view.activeFocusItem(); item; item = item->parentItem()) {
        if (item->objectName() == "mediaStack")
            return item;
    }
    return nullptr;
}

QString titleOf(const QQuickItem* stack)
{
    const auto* const model = stack ? stack->property("viewModel").value<QObject*>() : nullptr;
    return model ? model->property("title").toString() : QString();
}

TEST_F(ViewsTest, DeleteAsksFirstAndOnlyOnAStackThatVisiblyHasTheKeyboard)
{
    show();
    eval(someStacks);
    settle();
    const QString first = "stackListViewModel.listFilter.get(0).object.removed";
    for (int step = 0; step < 20 && focusedName() != "mediaStack"; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(titleOf(stackWithTheKeyboard(view)), "dance.crew");

    // On one of its buttons, Delete is no word to the stack.
    key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "stackUpdate");
    key(Qt::Key_Delete);
    EXPECT_FALSE(item("messageBoxTitle"));
    EXPECT_FALSE(eval(first).toBool()) << "removed from its Update button";

    // On the stack itself it asks, naming it, with Cancel as the button that Return takes.
    key(Qt::Key_Backtab);
    ASSERT_EQ(focusedName(), "mediaStack");
    key(Qt::Key_Delete);
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    settle();
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(),
              "Remove the subscription \"\u2068dance.crew\u2069\"?");
    EXPECT_EQ(item("messageBoxText")->property("text").toString(), "Its saved files stay on disk.");
    ASSERT_EQ(focusedName(), "messageBoxButton");
    EXPECT_EQ(view.activeFocusItem()->property("text").toString(), "Cancel");
    shoot("remove-question");
    key(Qt::Key_Return);
    EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
    EXPECT_FALSE(eval(first).toBool()) << "removed on Cancel";

    // Scrolled out of view, the stack keeps the keyboard but cannot be seen to: Delete does nothing.
    QQuickItem* const list = item("stackList");
    ASSERT_TRUE(list);
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    settle();
    ASSERT_EQ(titleOf(stackWithTheKeyboard(view)), "dance.crew") << "the stack has lost the keyboard";
    key(Qt::Key_Delete);
    EXPECT_FALSE(item("messageBoxTitle"));
    EXPECT_FALSE(eval(first).toBool()) << "removed out of view";

    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    settle();
    // A Tab typed right after Delete, which the window takes before the box has settled, goes where it goes in the
    // settled box.
    typeAhead({Qt::Key_Delete, Qt::Key_Tab});
    EXPECT_EQ(focusedName(), "messageBoxCritical") << "a key typed ahead was undone";
    key(Qt::Key_Escape);
    ASSERT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
    ASSERT_EQ(focusedName(), "mediaStack");

    key(Qt::Key_Delete);
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    settle();
    key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "messageBoxCritical");
    EXPECT_EQ(view.activeFocusItem()->property("text").toString(), "Remove");
    key(Qt::Key_Return);
    EXPECT_TRUE(eval(first).toBool());
}

TEST_F(ViewsTest, TabGoesThroughTheStacksInTheirOrderOnScreenEachScrolledIntoViewWithItsButtons)
{
    show();
    eval(someStacks);
    // The last stack moved to the top, after all of them were made.
    eval("stackListViewModel.listFilter.move(3, 0, 1); true");
    settle();
    const QRectF shown = item("stackList")->mapRectToScene(item("stackList")->boundingRect());

    // Two rounds of Tab through the window, as long as it takes.
    QStringList order;
    QMap<QString, QStringList> stops;
    int rounds = 0;
    for (int step = 0; step < 200 && rounds < 2; ++step) {
        key(Qt::Key_Tab);
        if (focusedName() == "searchQuery")
            ++rounds;
        QQuickItem* const stack = stackWithTheKeyboard(view);
        if (!stack)
            continue;
        const QString title = titleOf(stack);
        if (order.isEmpty() || order.back() != title)
            order << title;
        stops[title] << focusedName();
        const QRectF rect = stack->mapRectToScene(stack->boundingRect());
        EXPECT_TRUE(shown.contains(rect))
            << title.toStdString() << " has the keyboard out of view, at stop " << focusedName().toStdString();
        if (title == "night drive" && focusedName() == "mediaStack")
            shoot("stack-focused-after-scrolling");
    }
    EXPECT_EQ(rounds, 2);
    const QStringList onScreen{"private.one", "dance.crew", "cooking", "night drive"};
    EXPECT_EQ(order, onScreen + onScreen);
    // Each round reaches the stack and each of its buttons, not only the row of tiles that had the keyboard last.
    const QStringList header{"mediaStack", "stackUpdate", "stackPin", "stackDetails", "stackMore"};
    for (const QString& name : header)
        EXPECT_EQ(stops["dance.crew"].count(name), 2) << name.toStdString();

    // Shift+Tab goes the same way back.
    const auto here = [&] {
        const QQuickItem* const focused = view.activeFocusItem();
        return titleOf(stackWithTheKeyboard(view)) + "/" + (focused ? focused->objectName() : QString());
    };
    QStringList forward{here()};
    do {
        key(Qt::Key_Tab);
        forward << here();
    } while (forward.back() != forward.front() && forward.size() < 200);
    QStringList backward{here()};
    do {
        key(Qt::Key_Backtab);
        backward << here();
    } while (backward.back() != backward.front() && backward.size() < 200);
    std::ranges::reverse(backward);
    EXPECT_EQ(backward, forward);
}

/// Whether the rectangle of `inner` lies inside that of `outer`, on the screen.
bool liesInside(const QQuickItem* inner, const QQuickItem* outer)
{
    return outer->mapRectToScene(outer->boundingRect()).contains(inner->mapRectToScene(inner->boundingRect()));
}

TEST_F(ViewsTest, TabComesRoundInsideADialogAndTheMessageBoxInTheOrderOnScreen)
{
    // The names of the stops that Tab reaches in two rounds of a dialog with that many.
    const auto twoRoundsOfTab = [&](qsizetype stopsInARound) {
        QStringList stops;
        for (qsizetype step = 0; step < 2 * stopsInARound; ++step) {
            key(Qt::Key_Tab);
            stops << focusedName();
        }
        return stops;
    };
    show();
    eval(someStacks);
    settle();

    // The single-video input: its field, its Download button and its close button, and round again.
    key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(item("singleMediaQuery"));
    type("https://www.tiktok.com/@dance.crew/video/7301234567890123456");
    const QStringList input{"singleMediaDownload", "singleMediaQueryClose", "singleMediaLink"};
    EXPECT_EQ(twoRoundsOfTab(input.size()), input + input);
    key(Qt::Key_Backtab);
    EXPECT_EQ(focusedName(), "singleMediaQueryClose");
    key(Qt::Key_Return);
    EXPECT_TRUE(support::waitUntil([&] { return !item("singleMediaQuery"); })) << "Return on the close button";
    EXPECT_TRUE(calls().isEmpty()) << calls().join(", ").toStdString();

    // The window that follows a single video's download.
    finishSingleVideo();
    ASSERT_TRUE(support::waitUntil([&] { return item("previewShowInFolder") != nullptr; }));
    settle();
    EXPECT_EQ(focusedName(), "previewShowInFolder");
    const QStringList preview{"previewRemoveWatermark", "previewDownloadAccount", "previewClose", "previewPlay",
                              "previewShowInFolder"};
    EXPECT_EQ(twoRoundsOfTab(preview.size()), preview + preview);
    key(Qt::Key_Backtab);
    key(Qt::Key_Return);
    EXPECT_EQ(eval("stackListViewModel.singleMediaStackViewModel.currentMediaItem.views").toInt(), 1)
        << "Return on the play button";
    QAccessible::setActive(true);
    const QStringList said = accessibleTexts(QAccessible::queryAccessibleInterface(&view));
    for (const QString& text : QStringList{"Video cover", "Play"})
        EXPECT_TRUE(said.contains(text)) << text.toStdString() << " is not in " << said.join('|').toStdString();
    key(Qt::Key_Escape);
    EXPECT_TRUE(support::waitUntil([&] { return !item("previewShowInFolder"); }));

    // The options and the settings: Tab comes to their close buttons, which Return presses.
    const std::vector<std::tuple<QString, std::function<void()>, QString>> dialogs{
        {"optionsClose", [&] { openDownloadOptions(); }, "optionsDownload"},
        {"settingsClose", [&] { key(Qt::Key_Comma, Qt::ControlModifier); }, "settings"}};
    for (const auto& [close, open, dialog] : dialogs) {
        open();
        ASSERT_TRUE(item(dialog)) << dialog.toStdString();
        for (int step = 0; step < 30 && focusedName() != close; ++step)
            key(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), close);
        key(Qt::Key_Return);
        EXPECT_TRUE(support::waitUntil([&] { return !item(dialog); })) << "Return on " << close.toStdString();
    }

    // A question: from its default button on the right to its close button, then from left to right.
    evalInView("actions.removeAllSubscriptions()");
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxAccept") != nullptr; }));
    settle();
    const QStringList question{"messageBoxClose", "messageBoxButton", "messageBoxAccept"};
    EXPECT_EQ(twoRoundsOfTab(question.size()), question + question);
    key(Qt::Key_Backtab);
    EXPECT_EQ(focusedName(), "messageBoxButton");
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "messageBoxClose");
    key(Qt::Key_Return);
    EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); })) << "Return on the close button";
    EXPECT_EQ(eval("stackListViewModel.listFilter.count").toInt(), 4);
}

TEST_F(ViewsTest, AStacksStatusIsShownWholeAtTheSmallestWidth)
{
    show();
    eval(someStacks);
    // A large account whose first part has been saved: its three counts leave little room on the line.
    eval("(s => { s.limited = true; s.feedCount = 1000; s.likedCount = 1000; s.favoritesFilter = true; "
         "s.favoritesCount = 1000; return true })(stackListViewModel.listFilter.get(0).object)");
    resizeTo({720, 450});
    QQuickItem* const status = topmost("stackStatus");
    ASSERT_TRUE(status);
    EXPECT_THAT(status->property("text").toString().toStdString(), testing::StartsWith("Too many items"));
    EXPECT_FALSE(status->property("truncated").toBool()) << "cut to " << status->width() << " pixels";
    shoot("stack-status-narrow");
}

TEST_F(ViewsTest, AStackWhoseServersNameCouldNotBeLookedUpSaysSo)
{
    show();
    eval(someStacks);
    eval("(s => { s.state = Application.MediaStackViewModel.ErrorState; "
         "s.error = Application.MediaStackViewModel.HostLookupError; return true })"
         "(stackListViewModel.listFilter.get(0).object)");
    settle();
    QQuickItem* const status = topmost("stackStatus");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->property("text").toString(),
              "Can't download clips because the name of their server couldn't be looked up");
    shoot("stack-host-lookup");
}

TEST_F(ViewsTest, ReturnOnTheWarningSignOpensTheWarningWhoseButtonsFitInIt)
{
    show();
    eval(someStacks);
    // A large stack that stopped after its first part, and offers both of the other parts.
    eval("(s => { s.limited = true; s.feedCount = 1000; s.likedCount = 0; s.favoritesCount = 0; return true })"
         "(stackListViewModel.listFilter.get(0).object)");
    settle();
    for (int step = 0; step < 30 && focusedName() != "stackError"; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "stackError");
    ASSERT_EQ(titleOf(stackWithTheKeyboard(view)), "dance.crew");

    key(Qt::Key_Return);
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    settle();
    EXPECT_FALSE(item("details")) << "Return opened the details";
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "dance.crew");
    // It says what has been saved, and that the rest waits.
    EXPECT_EQ(item("messageBoxText")->property("text").toString(),
              "Too many items are associated with this user.\n\nSaved so far: 1,000 items. The others wait until "
              "you download more of them.");
    shoot("warning-popup");
    QQuickItem* const box = item("messageBoxContent");
    ASSERT_TRUE(box);
    const QList<QQuickItem*> buttons = visibleItems("messageBoxAccept") + visibleItems("messageBoxButton");
    EXPECT_EQ(buttons.size(), 3);
    for (const QQuickItem* button : buttons)
        EXPECT_TRUE(liesInside(button, box)) << button->property("text").toString().toStdString() << " sticks out";

    // Space and a click do what Return does.
    key(Qt::Key_Escape);
    EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
    EXPECT_EQ(focusedName(), "stackError") << "the keyboard has not come back to the sign";
    key(Qt::Key_Space);
    EXPECT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    key(Qt::Key_Escape);
}

TEST_F(ViewsTest, AButtonThatGoesAwayGivesTheKeyboardToAShownNeighbourAndReturnDoesNotPressIt)
{
    show();
    eval(someStacks);
    eval("stackListViewModel.listFilter.get(0).object.limited = true; true");
    settle();
    const auto expectTheKeyboardOnAShownControl = [&](const char* gone) {
        const QQuickItem* const focused = view.activeFocusItem();
        ASSERT_TRUE(focused);
        EXPECT_NE(focused->objectName(), gone);
        EXPECT_TRUE(focused->isVisible() && focused->isEnabled()) << focused->objectName().toStdString();
    };

    // Download All in the warning hides the sign that opened it, to which the closing box gives the keyboard back.
    for (int step = 0; step < 30 && focusedName() != "stackError"; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "stackError");
    const qsizetype signs = visibleItems("stackError").size();
    key(Qt::Key_Return);
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    settle();
    for (int step = 0; step < 5 && view.activeFocusItem()->property("text") != "Download All"; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(view.activeFocusItem()->property("text"), "Download All");
    key(Qt::Key_Return);
    ASSERT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
    settle();
    EXPECT_EQ(visibleItems("stackError").size(), signs - 1);
    expectTheKeyboardOnAShownControl("stackError");
    shoot("download-all-keyboard-after");
    key(Qt::Key_Return);
    EXPECT_FALSE(item("messageBoxTitle")) << "Return opened the warning of a sign that is not there";

    // In the details, the button that Space pressed hides itself.
    eval("stackListViewModel.listFilter.get(0).object.limited = true; true");
    click("stackDetails");
    ASSERT_TRUE(item("detailsDownloadNext"));
    for (int step = 0; step < 30 && focusedName() != "detailsDownloadNext"; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "detailsDownloadNext");
    key(Qt::Key_Space);
    EXPECT_FALSE(item("detailsDownloadNext"));
    expectTheKeyboardOnAShownControl("detailsDownloadNext");
    EXPECT_TRUE(view.activeFocusItem()->property("ringShown").toBool()) << "no ring on " << focusedName().toStdString();
    shoot("details-download-next-after");
}

TEST_F(ViewsTest, TheDownloadOptionsTogglesKeepTheKeyboardAndNothingToDownloadIsSaid)
{
    show();
    openDownloadOptions();
    ASSERT_TRUE(item("optionContent1"));
    const auto checked = [&](const char* name) { return item(name)->property("checked").toBool(); };
    for (int step = 0; step < 10 && focusedName() != "optionContent1"; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "optionContent1");

    // Space and Return each toggle the one with the keyboard, which keeps it, ring and all.
    for (const Qt::Key pressed : {Qt::Key_Space, Qt::Key_Space, Qt::Key_Return, Qt::Key_Return}) {
        const bool before = checked("optionContent1");
        key(pressed);
        EXPECT_NE(checked("optionContent1"), before) << QTest::toString(pressed);
        EXPECT_EQ(focusedName(), "optionContent1") << QTest::toString(pressed);
        EXPECT_TRUE(item("optionContent1")->property("ringShown").toBool());
    }
    EXPECT_TRUE(checked("optionContent0")) << "Feed changed with Liked";
    EXPECT_FALSE(item("optionsUnavailable"));

    // With neither, Download is greyed and the options say why.
    key(Qt::Key_Backtab);
    ASSERT_EQ(focusedName(), "optionContent0");
    key(Qt::Key_Space);
    EXPECT_FALSE(checked("optionContent0"));
    EXPECT_FALSE(item("optionsDownload")->isEnabled());
    ASSERT_TRUE(item("optionsUnavailable"));
    EXPECT_EQ(item("optionsUnavailable")->property("text").toString(), "Choose Feed, Liked or both to download");
    EXPECT_EQ(accessibleDescription("optionsDownload"), "Choose Feed, Liked or both to download");
    shoot("advanced-options-nothing");
    // It keeps inside the dialog with larger text too, as a wider font gives.
    auto* const dialog = evalInView("dialogLoader.item").value<QQuickItem*>();
    ASSERT_TRUE(dialog);
    for (const int larger : {0, 4}) {
        support::evaluate(*theme, QString("textMetrics.pixelSize += %1").arg(larger));
        settle();
        const QRectF place = item("optionsUnavailable")->mapRectToScene(item("optionsUnavailable")->boundingRect());
        EXPECT_TRUE(liesInside(item("optionsUnavailable"), dialog))
            << "larger by " << larger << ": at " << place.x() << "," << place.y() << " of " << place.width() << "x"
            << place.height();
    }
    shoot("advanced-options-nothing-larger-text");
    key(Qt::Key_Return);
    EXPECT_TRUE(checked("optionContent0"));
    EXPECT_FALSE(item("optionsUnavailable"));
    EXPECT_TRUE(calls().isEmpty()) << "Return on a toggle started the download";
}

TEST_F(ViewsTest, WhereAWindowOrMenuOpensTheKeyboardShowsItsRingAndShiftF10OpensAStacksMenu)
{
    show();
    eval(someStacks);
    settle();
    const auto expectRingOn = [&](const char* name) {
        ASSERT_TRUE(support::waitUntil([&] { return focusedName() == name; }))
            << name << ", not " << focusedName().toStdString();
        EXPECT_TRUE(view.activeFocusItem()->property("ringShown").toBool()) << "no ring on " << name;
    };

    openDownloadOptions();
    expectRingOn("optionContent0");
    key(Qt::Key_Escape);

    finishSingleVideo();
    expectRingOn("previewShowInFolder");
    shoot("single-video-ring");
    key(Qt::Key_Escape);
    EXPECT_TRUE(support::waitUntil([&] { return !item("previewShowInFolder"); }));

    for (int step = 0; step < 20 && focusedName() != "mediaStack"; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "mediaStack");
    key(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(item("stackRemove")) << "Shift+F10 opened no menu";
    key(Qt::Key_Escape);
}

TEST_F(ViewsTest, APanelOpensWithTheKeyboardInItAndEscapeGivesItBackToItsButton)
{
    show();
    eval(someStacks);
    settle();
    Notification::Center::instance()->pushNotification({.title = "first", .description = "One"});
    settle();
    // The control panel opened by keyboard, the notifications by a click on the bell.
    for (const auto& [button, panel] : {std::pair{"controlPanelButton", "controlPanelView"},
                                        std::pair{"notificationsButton", "notificationsPanelContent"}}) {
        SCOPED_TRACE(button);
        if (QString(button) == "controlPanelButton") {
            for (int step = 0; step < 10 && !focusIsIn(button); ++step)
                key(Qt::Key_Tab);
            ASSERT_TRUE(focusIsIn(button));
            key(Qt::Key_Return);
        } else {
            click(button);
        }
        ASSERT_TRUE(item(panel));
        EXPECT_TRUE(support::waitUntil([&] { return focusIsIn(panel); }))
            << "the keyboard is with " << focusedName().toStdString();
        EXPECT_TRUE(view.activeFocusItem() && view.activeFocusItem()->property("ringShown").toBool())
            << "no ring on " << focusedName().toStdString();
        shoot(QString("panel-ring-") + button);
        key(Qt::Key_Escape);
        EXPECT_FALSE(item(panel));
        EXPECT_TRUE(focusIsIn(button)) << "the keyboard is with " << focusedName().toStdString();
    }
    Notification::Center::instance()->clearNotifications();
}

TEST_F(ViewsTest, TheRowOfTilesKeepsTheTileWithTheKeyboardInViewAndHomeAndEndGoToItsEnds)
{
    show();
    eval(someStacks);
    settle();
    for (int step = 0; step < 20 && focusedName() != "mediaItem"; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "mediaItem");
    QQuickItem* const row = view.activeFocusItem()->parentItem()->parentItem();
    ASSERT_EQ(row->objectName(), "stackMedia");
    const auto caption = [&] {
        return view.activeFocusItem()->property("viewModel").value<QObject*>()->property("caption").toString();
    };

    key(Qt::Key_End);
    EXPECT_EQ(caption(), "Clip 11 #fun");
    EXPECT_TRUE(liesInside(view.activeFocusItem(), row)) << "the last tile is out of view";
    shoot("row-end");
    key(Qt::Key_Home);
    EXPECT_EQ(caption(), "Clip 0 #fun");
    EXPECT_TRUE(liesInside(view.activeFocusItem(), row)) << "the first tile is out of view";
    for (int index = 1; index < 12; ++index) {
        key(Qt::Key_Right);
        ASSERT_EQ(caption(), QString("Clip %1 #fun").arg(index));
        EXPECT_TRUE(liesInside(view.activeFocusItem(), row)) << caption().toStdString() << " is out of view";
    }
}

TEST_F(ViewsTest, AStackThatGoesGivesTheKeyboardToTheStackThatTakesItsPlaceOrElseToTheOneBefore)
{
    show();
    eval(someStacks);
    settle();
    // The stack that has the keyboard, and the one that gets it once that has gone.
    for (const auto& [removed, next] : {std::pair{"cooking", "night drive"}, std::pair{"private.one", "night drive"}}) {
        for (int step = 0; step < 40 && titleOf(stackWithTheKeyboard(view)) != removed; ++step)
            key(Qt::Key_Tab);
        ASSERT_EQ(titleOf(stackWithTheKeyboard(view)), removed);
        // Asked and confirmed as the user does it; then the view model takes the stack out of the list.
        key(Qt::Key_Delete);
        ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
        settle();
        key(Qt::Key_Tab);
        ASSERT_EQ(focusedName(), "messageBoxCritical");
        key(Qt::Key_Return);
        ASSERT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
        eval(QString(R"(
            (() => {
                const list = stackListViewModel.listFilter
                for (let index = 0; index < list.count; ++index)
                    if (list.get(index).object.title === "%1")
                        list.remove(index)
                return true
            })())")
                 .arg(removed));
        // The stack itself, which draws its ring then.
        EXPECT_TRUE(support::waitUntil([&] {
            return titleOf(stackWithTheKeyboard(view)) == next && stackWithTheKeyboard(view) == view.activeFocusItem();
        })) << "after "
            << removed << " the keyboard is with " << focusedName().toStdString();
    }
}

TEST_F(ViewsTest, AfterTheLastStackIsRemovedTheSearchFieldHasTheFocus)
{
    show();
    eval(someStacks);
    eval("while (stackListViewModel.listFilter.count > 1) stackListViewModel.listFilter.remove(1); true");
    settle();
    click("stackMore");
    key(Qt::Key_Up); // "Remove", the last entry.
    key(Qt::Key_Return);
    ASSERT_TRUE(eval("stackListViewModel.listFilter.get(0).object.removed").toBool());
    // As the view model does once the stack has gone.
    eval("stackListViewModel.listFilter.clear(); true");
    ASSERT_TRUE(support::waitUntil([&] { return item("placeholder") != nullptr; }));
    EXPECT_TRUE(support::waitUntil([&] { return focusedName() == "searchQuery"; }));
}

TEST_F(ViewsTest, AStackDraggedByItsHeaderMovesInTheUsersOwnOrder)
{
    show();
    eval(someStacks);
    settle();
    const QPoint from = topmost("stackTitle")->mapToScene(QPointF(-20, 0)).toPoint();
    // Down to the window's lower edge, beyond the middle of the next stack.
    const QPoint to(from.x(), view.height() - 10);
    QTest::mousePress(&view, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 16; ++step)
        QTest::mouseMove(&view, from + (to - from) * step / 16);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
    settle();
    EXPECT_EQ(eval("stackListViewModel.listFilter.get(1).object.title").toString(), "dance.crew");

    // Sorted by another key, the list has no order of the user's to change.
    eval("stackListViewModel.listFilter.sortMode = Application.StackSortMode.ByName");
    settle();
    const QPoint again = topmost("stackTitle")->mapToScene(QPointF(-20, 0)).toPoint();
    QTest::mousePress(&view, Qt::LeftButton, {}, again);
    for (int step = 1; step <= 16; ++step)
        QTest::mouseMove(&view, again + (to - from) * step / 16);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, again + to - from);
    settle();
    EXPECT_EQ(eval("stackListViewModel.listFilter.get(0).object.title").toString(), "cooking");
}

TEST_F(ViewsTest, TheDetailsGridGoesToItsEndsAndByPagesWithTheKeyboardKeepingTheTileInView)
{
    show();
    addStack("many", 1051);
    settle();
    click("stackDetails");
    QQuickItem* const grid = item("detailsGrid");
    ASSERT_TRUE(grid);
    for (int step = 0; step < 20 && focusedName() != "mediaItem"; ++step)
        key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "mediaItem");
    const auto caption = [&] {
        return view.activeFocusItem()->property("viewModel").value<QObject*>()->property("caption").toString();
    };
    const int page = grid->property("columns").toInt() * grid->property("rowsInView").toInt();
    ASSERT_GT(page, 0);
    // Each key, with its modifiers, and the tile that it goes to.
    const std::vector<std::tuple<Qt::Key, Qt::KeyboardModifiers, int>> steps{
        {Qt::Key_End, {}, 1050},
        {Qt::Key_Home, {}, 0},
        {Qt::Key_PageDown, {}, page},
        {Qt::Key_PageDown, {}, 2 * page},
        {Qt::Key_PageUp, {}, page},
        {Qt::Key_End, Qt::ControlModifier, 1050},
        {Qt::Key_PageDown, {}, 1050},
        {Qt::Key_PageUp, {}, 1050 - page},
        {Qt::Key_Home, Qt::ControlModifier, 0},
        {Qt::Key_PageUp, {}, 0},
    };
    for (const auto& [pressed, modifiers, index] : steps) {
        key(pressed, modifiers);
        const QString wanted = QString("Clip %1").arg(index);
        ASSERT_EQ(caption(), wanted) << QKeySequence(pressed | modifiers).toString().toStdString();
        EXPECT_TRUE(liesInside(view.activeFocusItem(), grid)) << wanted.toStdString() << " is out of view";
    }
    shoot("details-grid-keys");

    // Another order, as the sort menu chooses it, starts from the top.
    key(Qt::Key_End);
    eval("stackListViewModel.listFilter.get(0).object.mediaList.sortOrder = Qt.AscendingOrder; true");
    settle();
    EXPECT_TRUE(grid->property("atYBeginning").toBool()) << "the grid stays at " << grid->property("contentY").toInt();
    EXPECT_EQ(grid->property("currentIndex").toInt(), 0);
}

TEST_F(ViewsTest, AGridOfTenThousandItemsCreatesOnlyTheTilesInView)
{
    show();
    addStack("huge", 10000);
    settle();
    click("stackDetails");
    ASSERT_TRUE(item("detailsGrid"));
    const int tiles = visibleItems("mediaThumbnail").size();
    EXPECT_GT(tiles, 0);
    EXPECT_LE(tiles, 5 * 3) << "No more than three rows of five fit in 800 by 540";
    EXPECT_EQ(item("detailsGrid")->property("count").toInt(), 10000);
    EXPECT_EQ(item("detailsCount")->property("text").toString(), "10,000 posts") << "the number, not a rounding";
}

TEST_F(ViewsTest, NoQuestionDrawsCancelAsTheDestructiveChoice)
{
    show();
    eval(someStacks);
    settle();
    // Every question of the window that offers Cancel; the last, a click beside the single video's window.
    const std::vector<std::pair<QString, std::function<void()>>> questions{
        {"reset-folder", [&] { evalInView("actions.saveOutputFolder('/tmp/elsewhere')"); }},
        {"remove-all", [&] { evalInView("actions.removeAllSubscriptions()"); }},
        {"logout", [&] { evalInView("actions.logout()"); }},
        {"close-single-video",
         [&] {
             finishSingleVideo();
             ASSERT_TRUE(support::waitUntil([&] { return item("previewShowInFolder") != nullptr; }));
             settle();
             QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(5, view.height() - 5));
         }},
    };
    for (const auto& [name, ask] : questions) {
        SCOPED_TRACE(name.toStdString());
        ask();
        ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
        settle();
        const QList<QQuickItem*> critical = visibleItems("messageBoxCritical");
        for (const QQuickItem* const button : critical)
            EXPECT_NE(button->property("text").toString(), "Cancel") << "Cancel in red";
        shoot("question-" + name);
        closeMessageBox(Qt::Key_Escape);
    }
    EXPECT_EQ(eval("stackListViewModel.listFilter.count").toInt(), 4) << "a question did what was cancelled";
}

// The question before another output folder says that its library takes the current one's place in the window, and
// that the current one stays; a folder inside the current library is refused with the settings' words.
TEST_F(ViewsTest, AnotherOutputFolderIsAskedForWithWhatTheWindowThenShowsAndOneInsideTheLibraryIsRefused)
{
    show();
    const QString current = eval("settingsViewModel.outputFolder").toString();
    evalInView("actions.saveOutputFolder('/tmp/elsewhere')");
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "Reset the output folder?");
    EXPECT_EQ(item("messageBoxText")->property("text").toString(),
              "All future downloads will be saved to \"/tmp/elsewhere/Pelmora\".\n\nThe window then shows the "
              "subscriptions of the library in that folder. Those of \"" +
                  current + "\" stay there, and come back when you choose that folder again.");
    closeMessageBox(Qt::Key_Escape);

    evalInView(QString("actions.saveOutputFolder('%1/alice')").arg(current));
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "This folder cannot be the output folder");
    EXPECT_TRUE(item("messageBoxText")->property("text").toString().contains("lies inside"));
    closeMessageBox(Qt::Key_Return);
    EXPECT_EQ(eval("settingsViewModel.outputFolder").toString(), current);
}

TEST_F(ViewsTest, StateDialogsBlockAndCloseWhenDone)
{
    show("state = Application.MainViewModel.DatabaseLoadingFailed");
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "Data loading error");
    shoot("state-dialog");
    key(Qt::Key_Escape);
    EXPECT_TRUE(item("messageBoxTitle")) << "A blocking dialog does not close by Escape";
    eval("state = Application.MainViewModel.DoneState");
    EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));

    // A question's buttons stand side by side, the default one on the right, and Return takes it.
    evalInView("actions.removeAllSubscriptions()");
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxAccept") && item("messageBoxButton"); }));
    settle();
    shoot("question");
    const QPointF accept = item("messageBoxAccept")->mapToScene({});
    const QPointF other = item("messageBoxButton")->mapToScene({});
    EXPECT_EQ(accept.y(), other.y());
    EXPECT_GT(accept.x(), other.x());
    EXPECT_EQ(focusedName(), "messageBoxAccept");
    key(Qt::Key_Escape);
}

TEST_F(ViewsTest, TextsStoredWithACyrillicLetterAreShownInLatinLetters)
{
    show("state = Application.MainViewModel.BackupFailed"); // The backup has failed.
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxText") != nullptr; }));
    const QString text = item("messageBoxText")->property("text").toString();
    EXPECT_TRUE(text.startsWith("An error occurred while backing up the data.")) << text.toStdString();
    const auto nonLatin = [](const QString& shown) {
        return std::ranges::any_of(shown, [](QChar letter) { return letter.script() == QChar::Script_Cyrillic; });
    };
    EXPECT_FALSE(nonLatin(text));
    for (const char* source : {"Сhoose videos", "An error oсcurred while loading settings. Please check your Internet "
                                                "connection and restart the application. If the issue persists, "
                                                "contact support."}) {
        const QString shown = QCoreApplication::translate(source[0] == 'A' ? "Messages" : "MainActions", source);
        EXPECT_FALSE(nonLatin(shown)) << shown.toStdString();
    }
}

// A modal box keeps the window's own shortcuts from acting: Ctrl+Q, which the window's menu names, quits from every
// message in front of it as from the window, and from a question as its Quit does.
TEST_F(ViewsTest, CtrlQQuitsFromEveryMessageInFrontOfTheWindow)
{
    show();
    QObject* const quit = view.rootObject()->findChild<QObject*>("closeAction");
    ASSERT_TRUE(quit);
    view.rootObject()->findChild<QObject*>("stacksFiles")->setProperty("importedPath", "/home/u/library.dvl");
    const QSignalSpy quits(quit, SIGNAL(triggered()));
    const struct
    {
        const char* title;
        /// The object of the view that shows the message, and how.
        const char* shower;
        QString open;
    } messages[] = {
        {"Subscriptions Exported", "stacksFiles", "actions.stacksExport.finished(0, '/home/u/library.dvl', 2, '')"},
        // A file that the import cannot open.
        {"Failed to Open File", "stacksFiles", "actions.stacksImport.finished(1, 0, 'Permission denied', 0)"},
        {"Are you sure that you want to remove all subscriptions?", "mainActions", "removeAllSubscriptions()"},
        {"Submitting log files", "messages", "askForCrashAttachments()"},
    };
    for (const auto& [title, shower, open] : messages) {
        const qsizetype before = quits.size();
        QObject* const showing = view.rootObject()->findChild<QObject*>(shower);
        ASSERT_TRUE(showing) << shower;
        support::evaluate(*showing, open);
        ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; })) << title;
        EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), title);
        settle();
        key(Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(support::waitUntil([&] { return quits.size() > before; })) << title << ": Ctrl+Q did not quit";
        EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); })) << title << ": the message stays";
    }
}

TEST_F(ViewsTest, ExportAndImportSayWhatTheyDidWithWhichFile)
{
    show();
    QObject* const files = view.rootObject()->findChild<QObject*>("stacksFiles");
    ASSERT_TRUE(files);
    // As the export's end tells it: the result, the file, the number written.
    support::evaluate(*files, "actions.stacksExport.finished(0, '/home/u/library.dvl', 2, '')");
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    settle();
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "Subscriptions Exported");
    EXPECT_EQ(item("messageBoxText")->property("text").toString(), "2 subscriptions saved to /home/u/library.dvl");
    shoot("export-done");
    key(Qt::Key_Escape);
    EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));

    // A failed write names the file as it stands, whatever place marks its name holds, and the system's cause.
    eval("stacksExport.finished(Application.ImportExportStacksResult.SerializingError, '/home/u/100%2.dvl', 0, "
         "'No space left on device')");
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "Can't export subscriptions to file.");
    EXPECT_EQ(item("messageBoxText")->property("text").toString(),
              "/home/u/100%2.dvl cannot be written: No space left on device.");
    closeMessageBox(Qt::Key_Escape);

    // An import that adds fewer than its file holds says why, as the import's end tells it: so many added, so many
    // listed already.
    const struct
    {
        int added;
        int listedAlready;
        QString text;
    } imports[] = {
        {1, 0, "1 subscription added from /home/u/library.dvl"},
        {0, 3,
         "0 subscriptions added from /home/u/library.dvl\n\nAll 3 subscriptions of the file are in the list "
         "already."},
        {0, 1,
         "0 subscriptions added from /home/u/library.dvl\n\nThe one subscription of the file is in the list "
         "already."},
        {2, 1,
         "2 subscriptions added from /home/u/library.dvl\n\n1 subscription of the file was in the list "
         "already."},
        {0, 0, "0 subscriptions added from /home/u/library.dvl\n\nThe file holds no subscriptions."},
    };
    files->setProperty("importedPath", "/home/u/library.dvl");
    for (const auto& [added, listedAlready, text] : imports) {
        SCOPED_TRACE(text.toStdString());
        eval(QString("stacksImport.finished(Application.ImportExportStacksResult.Success, %1, '', %2)")
                 .arg(added)
                 .arg(listedAlready));
        ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
        EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "Subscriptions Imported");
        EXPECT_EQ(item("messageBoxText")->property("text").toString(), text);
        if (listedAlready == 3)
            shoot("import-listed-already");
        closeMessageBox(Qt::Key_Escape);
    }
}

// While an import lists its stacks, the actions on every stack would miss those still to come: only Remove All, which
// ends the import, stays.
TEST_F(ViewsTest, WhileAnImportRunsOnlyRemoveAllActsOnEveryStack)
{
    show();
    eval(someStacks);
    settle();
    const auto entries = [&](const QString& menu) {
        evalInView(menu + ".popup()");
        settle();
        QStringList shown = menuEntries(menu);
        key(Qt::Key_Escape);
        settle();
        return shown;
    };
    const QStringList before = entries("editMenu") + entries("fileMenu");
    eval("stacksImport.running = true");
    const QStringList importing = entries("editMenu") + entries("fileMenu");
    for (const QString entry : {"Update Pinned", "Update All", "Pause All", "Export Subscriptions..."}) {
        EXPECT_TRUE(before.contains(entry)) << entry.toStdString() << " in " << before.join('|').toStdString();
        EXPECT_TRUE(importing.contains(entry + " (off)")) << entry.toStdString();
    }
    EXPECT_TRUE(importing.contains("Remove All Subscriptions")) << importing.join('|').toStdString();
}

TEST_F(ViewsTest, EachCauseThatKeepsTheLibraryShutHasItsMessageAndOnlyDamageOffersAReset)
{
    const struct
    {
        const char* state;
        QString title;
        bool reset;
        /// What the text names, where a cause shares its title with others.
        QString names = {};
    } causes[] = {
        {"DatabaseCreatingFailed", "The library cannot be opened", false},  // a failure of no known cause
        {"LibraryInUse", "The library cannot be opened", false},            // another running copy
        {"DatabaseInUse", "The library cannot be opened", false},           // another program
        {"OutputFolderNotWritable", "The library cannot be opened", false}, // not writable
        {"OutputFolderNotAFolder", "The library cannot be opened", false},  // a file, not a folder
        {"NotALibrary", "The library cannot be opened", false},             // another program's database
        {"OutputFolderTooLong", "The library cannot be opened", false},     // too long for SQLite
        {"OutputFolderLinkLoop", "The library cannot be opened", false, "a link that leads round to itself"},
        {"LibraryJournalNotAFile", "The library cannot be opened", false, "/data.sqlite-wal is not a file"},
        {"LibraryJournalNotWritable", "The library cannot be opened", false, "write the library's journal"},
        {"LibraryLinkLeadingOut", "The library cannot be opened", false, "a link that leads out of the output folder"},
        {"OutputFolderFull", "The library cannot be opened", false, "no space left on the disk"},
        {"OutputFolderLinkBroken", "The library cannot be opened", false, "a link to a place that is not there"},
        {"DowngradeRegistered", "Update to the latest version", false},
        {"OutputFolderMissing", "The output folder is missing", false},
        {"OutputFolderLost", "The output folder has gone", false},
        {"DatabaseDamaged", "The library is damaged", true},
    };
    show();
    for (const auto& [state, title, reset, names] : causes) {
        SCOPED_TRACE(state);
        eval(QString("state = Application.MainViewModel.%1").arg(state));
        ASSERT_TRUE(support::waitUntil(
            [&] { return item("messageBoxTitle") && item("messageBoxTitle")->property("text").toString() == title; }));
        settle();
        EXPECT_TRUE(item("messageBoxText")->property("text").toString().contains(names))
            << item("messageBoxText")->property("text").toString().toStdString();
        shoot(QString("library-shut-") + state);
        EXPECT_EQ(item("messageBoxCritical") != nullptr, reset);
        // Every button stands inside the box.
        const QQuickItem* text = item("messageBoxText");
        for (QQuickItem* button : visibleItems("messageBoxButton") + visibleItems("messageBoxAccept"))
            EXPECT_GE(button->mapToScene({}).x(), text->mapToScene({}).x())
                << button->property("text").toString().toStdString();
        eval("state = Application.MainViewModel.DoneState");
        ASSERT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
    }

    // Return takes Retry, the first accepting button.
    eval("state = Application.MainViewModel.DatabaseInUse");
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    settle();
    shoot("library-in-use");
    key(Qt::Key_Return);
    EXPECT_TRUE(calls().contains("retryLoading"));
}

TEST_F(ViewsTest, AnOutputFolderWhoseNameHoldsAPlaceMarkIsNamedAsItStands)
{
    show();
    eval(R"(outputFolder = "/home/user/100%2 clips"; state = Application.MainViewModel.LibraryInUse)");
    EXPECT_EQ(messageBoxText(), QString("The library in /home/user/100%2 clips is in use by another running %1. Close "
                                        "it and try again, or choose another output folder.")
                                    .arg(QCoreApplication::applicationName()));
    eval("state = Application.MainViewModel.DoneState");
    ASSERT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));

    // The window's database in that folder, and a backup that went to another such folder.
    const QString name = QCoreApplication::applicationName();
    const struct
    {
        const char* failure;
        QString text;
    } cases[] = {
        {"ForeignFile", QString("\u2068/home/user/100%2 clips/..app.sqlite\u2069 is not a database of %1, and is left "
                                "as it is. Notifications and news will not be kept until it is moved away. You can "
                                "choose another output folder or continue without them.")
                            .arg(name)},
        {"NotWritable", QString("%1 cannot write \u2068/home/user/100%2 clips/..app.sqlite\u2069. Notifications and "
                                "news will not be kept until it can. You can choose another output folder or continue "
                                "without them.")
                            .arg(name)},
    };
    for (const auto& [failure, text] : cases) {
        SCOPED_TRACE(failure);
        eval(QString("appDbFailed = true; appDbFailure = Application.MainViewModel.%1; "
                     "state = Application.MainViewModel.LoadingState; state = Application.MainViewModel.DoneState; "
                     "appDbLoadingFailed()")
                 .arg(failure));
        EXPECT_EQ(messageBoxText(), text);
        closeMessageBox(Qt::Key_Return);
    }
    eval(R"(backupFolder = "/home/user/100%1 old"; state = Application.MainViewModel.LoadingState;
            state = Application.MainViewModel.DoneState)");
    EXPECT_EQ(messageBoxText(), "The old output folder, with everything in it, is now /home/user/100%1 old. An empty "
                                "library has taken its place in /home/user/100%2 clips.");
}

TEST_F(ViewsTest, AProxyThatCannotBeUsedIsToldWithItsReason)
{
    show();
    eval("settingsViewModel.proxySettings.proxy.issue = Application.ProxyViewModel.NoPassword");
    settle();
    QQuickItem* const badge = item("connectionLost");
    ASSERT_TRUE(badge && badge->isVisible());
    EXPECT_EQ(badge->property("title").toString(), "Proxy Unavailable");
    EXPECT_EQ(badge->property("detail").toString(),
              "The proxy has a login but no password. Please enter it in the proxy settings");
}

TEST_F(ViewsTest, TheWindowStaysWhileDownloadsMoveAndAsksOnceWhileStacksUpdate)
{
    show("state = Application.MainViewModel.MoveState"); // Moving the downloads to another folder.
    EXPECT_FALSE(evalInView("dialogCanClose()").toBool());
    EXPECT_TRUE(messageBoxText().startsWith("The application is moving"));
    closeMessageBox(Qt::Key_Return);

    EXPECT_FALSE(taskbarProgressShown());
    eval("state = Application.MainViewModel.DoneState; stackListViewModel.updatingStacksCount = 1");
    EXPECT_TRUE(taskbarProgressShown());
    EXPECT_FALSE(evalInView("dialogCanClose()").toBool());
    EXPECT_EQ(messageBoxText(), "Some downloads are not finished yet.");
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "Are you sure that you want to quit?");
    closeMessageBox(Qt::Key_Escape);

    // Stacks that only wait for their turn are said to.
    eval("stackListViewModel.waitingStacksCount = 1");
    EXPECT_FALSE(evalInView("dialogCanClose()").toBool());
    EXPECT_EQ(messageBoxText(), "Waiting for their turn to update: 1 subscription.");
    settle();
    shoot("quit-while-waiting");
    closeMessageBox(Qt::Key_Escape);
    // Once the user has said Quit, as a state dialog's Quit also says, the window closes without asking again.
    evalInView("actions.quitConfirmed = true");
    EXPECT_TRUE(evalInView("dialogCanClose()").toBool());
    EXPECT_FALSE(item("messageBoxTitle"));
    eval("stackListViewModel.updatingStacksCount = 0");
    EXPECT_FALSE(taskbarProgressShown());
}

TEST_F(ViewsTest, AfterACrashTheUserIsAskedOnceToAllowTheLogFiles)
{
    // A report of an earlier run. The handler program is not there, which only costs this run its handler.
    const QString reports = QDir::home().filePath("crashdb");
    ASSERT_TRUE(QDir().mkpath(reports + "/completed"));
    ASSERT_TRUE(QFile(reports + "/completed/1-1.txt").open(QIODevice::WriteOnly));
    qputenv("CRASHPAD_PATH", QDir::home().filePath("no-handler").toUtf8());
    Base::CrashDump::start(reports, {}, {});

    show("state = Application.MainViewModel.LoadingState");
    EXPECT_FALSE(item("messageBoxTitle")) << "asked before the library has loaded";
    eval("state = Application.MainViewModel.DoneState");
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    EXPECT_EQ(item("messageBoxTitle")->property("text").toString(), "Submitting log files");
    ASSERT_TRUE(item("messageBoxAccept") && item("messageBoxButton"));
    EXPECT_EQ(item("messageBoxAccept")->property("text").toString(), "Allow");
    EXPECT_EQ(item("messageBoxButton")->property("text").toString(), "Deny");

    click("messageBoxButton");
    EXPECT_TRUE(support::waitUntil([&] { return !item("messageBoxTitle"); }));
    Base::SettingsWriter::waitForWrites();
    EXPECT_EQ(QSettings().value("Crash/SendCrashAttachments"), QVariant(false));
}

TEST_F(ViewsTest, EverySettingsPageOpens)
{
    show();
    key(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(item("settings"));
    EXPECT_EQ(focusedName(), "outputFolder");
    // The page opens at its top, the first field's label in view.
    settle();
    QQuickItem* const pages = item("settings")->findChild<QQuickItem*>("settingsPages");
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->property("contentY").toReal(), -pages->property("topMargin").toReal());
    EXPECT_TRUE(liesInside(item("outputFolderLabel"), pages)) << "the label of the output folder is scrolled out";
    shoot("settings-general");
    // What the general page's switches say is true of this desktop and this build: where there is no tray, why the
    // program cannot stay in it, and where no update feed is set, that no update comes.
    EXPECT_EQ(item("runInBackground")->property("description").toString(), "");
    eval("settingsViewModel.systemTrayAvailable = false; settingsViewModel.softwareUpdateManager = "
         "{ hasFeed: false, autoUpdateEnabled: false }; true");
    EXPECT_EQ(item("runInBackground")->property("description").toString(),
              "This desktop has no system tray to keep Pelmora in.");
    EXPECT_EQ(item("softwareUpdate")->property("description").toString(),
              "This build of Pelmora is offered no updates.");
    eval("settingsViewModel.systemTrayAvailable = true; settingsViewModel.softwareUpdateManager = null; true");
    for (const char* page : {"Authorization", "Proxy", "Notification"}) {
        click(QString("settingsTab") + page);
        shoot(QString("settings-") + QString(page).toLower());
    }
    EXPECT_EQ(item("notifyCompleted")->property("text").toString(), "Show notification when downloads are completed");
    EXPECT_EQ(item("notifyErrors")->property("text").toString(), "Show notification about download errors");
    click("settingsTabAuthorization");
    EXPECT_TRUE(item("accountText")->property("text").toString().startsWith("Log in to your TikTok account"));
    click("accountLogin");
    EXPECT_TRUE(support::waitUntil(
        [&] { return item("accountText")->property("text").toString().startsWith("Logged in as"); }));
    key(Qt::Key_Escape);
    EXPECT_TRUE(support::waitUntil([&] { return !item("settings"); }));
}

TEST_F(ViewsTest, EachSettingsPageOpensWithTheRingOnItsFirstControlAndTabKeepsEveryControlInView)
{
    show();
    // The smallest room that the window gives: a screen of 1440 by 900 at 200 %.
    resizeTo({720, 450});
    key(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(item("settings"));
    for (const char* page : {"General", "Authorization", "Proxy", "Notification"}) {
        SCOPED_TRACE(page);
        if (QString(page) != "General")
            key(Qt::Key_Tab, Qt::ControlModifier);
        settle();
        ASSERT_TRUE(item(QString("settingsTab") + page)->property("checked").toBool());
        QQuickItem* const first = view.activeFocusItem();
        ASSERT_TRUE(first && focusIsIn("settings")) << "nothing in the page has the keyboard";
        // A text field is drawn as having the keyboard whenever it has it.
        EXPECT_TRUE(first->inherits("QQuickTextInput") || first->property("ringShown").toBool() ||
                    first->property("visualFocus").toBool())
            << "no ring on " << first->objectName().toStdString();
        // A round of Tab through the page: each control it lands on is shown whole.
        QQuickItem* const area = item("settings")->findChild<QQuickItem*>("settingsPages");
        ASSERT_TRUE(area);
        for (int step = 0; step < 12; ++step) {
            key(Qt::Key_Tab);
            const QQuickItem* const focused = view.activeFocusItem();
            if (focused && focusIsIn("settingsPages")) {
                // With its ring, drawn 3 pixels around a button.
                constexpr qreal ring = 3;
                const QRectF ringed =
                    focused->mapRectToScene(focused->boundingRect()).adjusted(-ring, -ring, ring, ring);
                EXPECT_TRUE(area->mapRectToScene(area->boundingRect()).contains(ringed))
                    << focused->objectName().toStdString() << " is cut off";
            }
        }
        shoot(QString("settings-ring-") + page);
    }
    key(Qt::Key_Escape);
}

TEST_F(ViewsTest, EachDialogAndPanelFitsTheWindowAtTheSmallestSizesItIsGiven)
{
    show();
    eval(someStacks);
    settle();
    // What is shown over the window now and sticks out of it: the dialog's content and each popup's.
    const auto outside = [&] {
        QStringList found;
        const QRectF window(QPointF(), view.size());
        QList<QQuickItem*> shown;
        if (auto* const content = evalInView("dialogLoader.active ? dialogLoader.item : null").value<QQuickItem*>())
            shown << content;
        for (const QObject* const popup : view.contentItem()->findChildren<QObject*>()) {
            if (popup->inherits("QQuickPopup") && popup->property("opened").toBool())
                shown << popup->property("contentItem").value<QQuickItem*>();
        }
        for (const QQuickItem* const item : shown) {
            if (!item)
                continue;
            const QRectF place = item->mapRectToScene(item->boundingRect());
            // As the notices' layer while there are none: nothing of it can stick out.
            if (place.isEmpty())
                continue;
            if (!window.contains(place))
                found << QString("%1 %2 at %3,%4 of %5x%6")
                             .arg(item->metaObject()->className(), item->objectName())
                             .arg(place.x())
                             .arg(place.y())
                             .arg(place.width())
                             .arg(place.height());
        }
        return found;
    };
    // Each opens a dialog or a panel, and Escape closes it.
    const std::vector<std::pair<QString, std::function<void()>>> openers{
        {"settings", [&] { key(Qt::Key_Comma, Qt::ControlModifier); }},
        {"options", [&] { openDownloadOptions(); }},
        // With both of its words that may appear: why Download is greyed, and why a date stays as it was.
        {"options-with-its-warnings",
         [&] {
             openDownloadOptions();
             // Feed, which has the keyboard, off: as it stays from the round before.
             if (item("optionContent0")->property("checked").toBool())
                 key(Qt::Key_Space);
             click("dateTo");
             type("soon");
             key(Qt::Key_Tab);
             ASSERT_TRUE(item("dateRefused") && item("optionsUnavailable"));
             // Where the options scroll, Tab brings Reset below into view.
             for (int stop = 0; stop < 3 && focusedName() != "optionsReset"; ++stop)
                 key(Qt::Key_Tab);
             ASSERT_EQ(focusedName(), "optionsReset");
             const QQuickItem* const options = item("advancedSubscribeSettings");
             const QQuickItem* const reset = item("optionsReset");
             EXPECT_TRUE(options->mapRectToScene(options->boundingRect())
                             .contains(reset->mapRectToScene(reset->boundingRect())));
         }},
        {"single-video", [&] { key(Qt::Key_D, Qt::ControlModifier); }},
        {"question", [&] { evalInView("actions.removeAllSubscriptions()"); }},
        {"control-panel", [&] { click("controlPanelButton"); }},
        {"notifications", [&] { click("notificationsButton"); }},
    };
    // The smallest window, and a screen of 1440 by 900 at 200 %.
    for (const QSize size : {QSize(800, 540), QSize(720, 450)}) {
        resizeTo(size);
        for (const auto& [name, open] : openers) {
            const QString place = QString("%1 at %2x%3").arg(name).arg(size.width()).arg(size.height());
            open();
            settle();
            // Joined, so that a failure shows each item's place in full.
            EXPECT_EQ(outside().join("; ").toStdString(), "") << place.toStdString();
            shoot("fits-" + QString(place).replace(' ', '-'));
            key(Qt::Key_Escape);
        }
    }
}

/// Shows news of one slide in the news viewer: a slide with a button and without its picture, as one whose picture
/// cannot be read or has not come yet.
constexpr char showNewsWithAButton[] = R"(show({ title: "Spring", watched: false, lastWatchedSlide: -1, slideCount: 1,
    sendNewsShowEvent() {},
    slides: [{ background: "", text: "Welcome", durationMs: 0, watched: false,
               items: [{ type: Feedback.NewsContentAbstractItem.Button, text: "Tell Me More",
                         url: "https://one.test/offer", trigger() {} }] }] }))";

TEST_F(ViewsTest, TheNewsViewerFitsTheSmallestWindowNamesItsStopsAndKeepsItsTextReadableWhenThePictureFails)
{
    show();
    eval(someStacks);
    resizeTo({720, 450});
    click("controlPanelButton");
    auto* const viewer = view.contentItem()->findChild<QObject*>("storyViewer");
    ASSERT_TRUE(viewer);
    support::evaluate(*viewer, showNewsWithAButton);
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
    show();
    eval(QString(R"(
        (() => {
            const stack = Qt.createComponent("file:)" E2E_QML_DIR
                 R"(/standins/Stack.qml").createObject(stackListViewModel,
                { title: "covers", stackType: Application.StackType.User, profilePic: "%1" })
            const item = Qt.createComponent("file:)" E2E_QML_DIR R"(/standins/Item.qml")
            stack.mediaList.append({ object: item.createObject(stack, { caption: "Clip", author: "covers", thumbnail: "%2" }) })
            stackListViewModel.listFilter.append({ object: stack })
            loginViewModel.state = Application.AuthState.LoggedInState
            loginViewModel.username = "me"
            loginViewModel.avatarUrl = "%3"
            return true
        })())")
             .arg(hugeFile.toString(), endlessFile.toString(), PictureBodies::network(PictureBodies::Huge).toString()));
    settle();
    click("searchQuery");
    type("da");
    eval(QString("suggestionsViewModel.suggestions = [{ type: 1, title: 'cats', avatar: '%1', mediaCount: 3 }]")
             .arg(PictureBodies::network(PictureBodies::Endless).toString()));
    settle();
    ASSERT_TRUE(item("suggestions"));
    key(Qt::Key_Escape);
    click("controlPanelButton");
    auto* const viewer = view.contentItem()->findChild<QObject*>("storyViewer");
    ASSERT_TRUE(viewer);
    support::evaluate(*viewer,
                      QString(showNewsWithAButton)
                          .replace(R"(background: "")", R"(background: "https://one.test/story/endless.png")"));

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

TEST_F(ViewsTest, ATabTypedRightAfterTheClickThatOpensASettingsPageGoesWhereItGoesOnceThePageHasSettled)
{
    show();
    key(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(item("settings"));
    for (const char* page : {"Authorization", "Proxy", "Notification", "General"}) {
        SCOPED_TRACE(page);
        const QString tab = QString("settingsTab") + page;
        click(tab);
        key(Qt::Key_Tab);
        const QString settled = focusedName();
        click(page == std::string("General") ? "settingsTabAuthorization" : "settingsTabGeneral");

        // The click and the Tab, taken by the window before it does anything else.
        QQuickItem* const target = item(tab);
        const QPoint centre = target->mapToScene(target->boundingRect().center()).toPoint();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, centre, view.mapToGlobal(centre), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&view, &event);
        }
        typeAhead({Qt::Key_Tab});
        ASSERT_TRUE(item(tab)->property("checked").toBool());
        EXPECT_EQ(focusedName(), settled) << "a key typed ahead was undone";
    }
    key(Qt::Key_Escape);
}

TEST_F(ViewsTest, SupportOpensTheSupportPage)
{
    Feedback::Links::setInstance(std::make_unique<support::NamedLinks>());
    const support::Browser browser;
    show();
    evalInView("supportAction.trigger()");
    EXPECT_THAT(browser.opened(), testing::ElementsAre("https://one.test/?link=supportPageUrl"));
    Feedback::Links::setInstance(nullptr);
}

TEST_F(ViewsTest, ThePanelAndTheMenuNameWhyTheAccountIsNotKnownAndOfferTheSameWayOn)
{
    struct Case
    {
        const char* name;
        const char* state;
        const char* told;
        const char* offered; // by the control panel
        const char* entry;   // of the Tools menu
    };
    const Case cases[] = {
        {"keyring-silent", "loginViewModel.sessionOutOfReach = true; loginViewModel.keyringRefused = false",
         "The keyring did not answer, so the account is not known yet", "Retry", "Retry Reading the Keyring"},
        {"keyring-refused", "loginViewModel.sessionOutOfReach = true; loginViewModel.keyringRefused = true",
         "The keyring refused to give the session, so the account is not known. Log in to use it.", "Log In",
         "Log In..."},
        {"keyring-read", "loginViewModel.sessionOutOfReach = false; loginViewModel.keyringRefused = false",
         "Not logged in", "Log In", "Log In..."},
    };
    show();
    eval(someStacks);
    settle();
    for (const auto& [name, state, told, offered, entry] : cases) {
        eval(state);
        click("controlPanelButton");
        ASSERT_TRUE(item("controlPanelView")) << name;
        settle();
        shoot(QString("control-panel-") + name);
        EXPECT_EQ(item("controlPanelAccountState")->property("text").toString(), told) << name;
        EXPECT_EQ(item("controlPanelLogin")->property("text").toString(), offered) << name;
        key(Qt::Key_Escape);
        ASSERT_TRUE(support::waitUntil([&] { return !item("controlPanelView"); })) << name;

        key(Qt::Key_T, Qt::AltModifier);
        ASSERT_TRUE(support::waitUntil([&] { return item("toolsLoginEntry"); })) << name;
        EXPECT_EQ(item("toolsLoginEntry")->property("text").toString(), entry) << name;
        key(Qt::Key_Escape);
        ASSERT_TRUE(support::waitUntil([&] { return !item("toolsLoginEntry"); })) << name;
    }
    // Retry asks the keyring again, from the panel as from the menu.
    eval("loginViewModel.sessionOutOfReach = true; loginViewModel.keyringRefused = false");
    click("controlPanelButton");
    ASSERT_TRUE(item("controlPanelView"));
    click("controlPanelLogin");
    key(Qt::Key_Escape);
    ASSERT_TRUE(support::waitUntil([&] { return !item("controlPanelView"); }));
    key(Qt::Key_T, Qt::AltModifier);
    ASSERT_TRUE(support::waitUntil([&] { return item("toolsLoginEntry"); }));
    click("toolsLoginEntry");
    EXPECT_TRUE(support::waitUntil([&] { return eval("loginViewModel.retries").toInt() == 2; }));
}

TEST_F(ViewsTest, PanelsAndAboutOpen)
{
    show();
    eval(someStacks);
    settle();
    click("controlPanelButton");
    EXPECT_TRUE(item("controlPanelView"));
    shoot("control-panel");
    key(Qt::Key_Escape);

    click("notificationsButton");
    EXPECT_TRUE(item("notificationsPanelContent"));
    shoot("notifications");
    key(Qt::Key_Escape);
    EXPECT_FALSE(item("notificationsPanelContent")) << "Escape leaves the notifications open";

    // From the menu bar, as a user opens it: a window of its own, which Escape closes, and which gives the keyboard
    // back to the control that had it.
    QQuickItem* const menuBar = item("menuBar");
    ASSERT_TRUE(menuBar);
    const QPointer<QQuickItem> hadTheKeyboard = view.activeFocusItem();
    QTest::mouseClick(&view, Qt::LeftButton, {}, menuBar->mapToScene(QPointF(300, 15)).toPoint());
    settle();
    QStringList shown;
    onWindow("about", [&](QQuickView& about) {
        shown << about.title();
        for (const char* name : {"aboutName", "aboutVersion", "aboutCopyright"})
            shown << QQmlProperty::read(about.rootObject()->findChild<QQuickItem*>(name), "text").toString();
        shown << (about.activeFocusItem() ? about.activeFocusItem()->objectName() : QString());
        if (const QString folder = qEnvironmentVariable("PELMORA_SCREENSHOTS"); !folder.isEmpty())
            about.grabWindow().save(QDir(folder).filePath("about.png"));
        QTest::keyClick(&about, Qt::Key_Escape);
        // Closed by hand where Escape did not close it, so that the test fails instead of waiting for ever.
        if (!QTest::qWaitFor([&] { return !about.isVisible(); }, static_cast<int>(support::patience.count()))) {
            ADD_FAILURE() << "Escape leaves About open";
            about.close();
        }
    });
    click("aboutEntry");
    EXPECT_TRUE(support::waitUntil([&] { return !shown.isEmpty() && view.isActive(); }));
    EXPECT_THAT(
        shown, testing::ElementsAre("About Pelmora", "Pelmora", "Version 26.0.0.1090", "© 2026 pelmora", "aboutClose"));
    EXPECT_TRUE(support::waitUntil([&] {
        return hadTheKeyboard && hadTheKeyboard->activeFocusOnTab() ? view.activeFocusItem() == hadTheKeyboard
                                                                    : focusIsIn("mainScreen");
    })) << "The main window has not got the focus back";

    // A menu closed by Escape leaves its title unlit once the pointer has gone, and the bar idle: a click on
    // another title opens that menu.
    const auto litTitles = [&] {
        const QList<QQuickItem*> titles = menuBar->findChildren<QQuickItem*>();
        return std::ranges::count_if(titles, [](const QQuickItem* title) { return title->property("lit").toBool(); });
    };
    QTest::mouseClick(&view, Qt::LeftButton, {}, menuBar->mapToScene(QPointF(20, 15)).toPoint());
    settle();
    EXPECT_EQ(litTitles(), 1);
    key(Qt::Key_Escape);
    QTest::mouseMove(&view, QPoint(5, view.height() - 5));
    settle();
    EXPECT_EQ(litTitles(), 0);
    QTest::mouseClick(&view, Qt::LeftButton, {}, menuBar->mapToScene(QPointF(300, 15)).toPoint());
    settle();
    EXPECT_TRUE(item("aboutEntry"));
    key(Qt::Key_Escape);

    openDownloadOptions();
    ASSERT_TRUE(item("advancedSubscribeSettings"));
    shoot("advanced-options");
}

TEST_F(ViewsTest, NotificationsThatArriveWhileThePanelIsClosedStandApartInItWithTheirAge)
{
    show();
    Notification::Center& center = *Notification::Center::instance();
    center.pushNotification({.title = "first", .description = "One"});
    click("notificationsButton");
    key(Qt::Key_Escape);
    for (const char* title : {"second", "third"})
        center.pushNotification({.title = title, .description = "More"});
    settle();

    click("notificationsButton");
    QList<QQuickItem*> cards = visibleItems("notificationDelegate");
    ASSERT_EQ(cards.size(), 3);
    std::ranges::sort(cards, {}, [](const QQuickItem* card) { return card->mapToScene({}).y(); });
    for (qsizetype index = 1; index < cards.size(); ++index) {
        const QRectF above = cards[index - 1]->mapRectToScene(cards[index - 1]->boundingRect());
        EXPECT_GT(cards[index]->mapToScene({}).y(), above.bottom()) << "card " << index << " overlaps the one above";
    }
    for (QQuickItem* const card : cards) {
        const auto* const age = card->findChild<QQuickItem*>("age");
        ASSERT_TRUE(age);
        EXPECT_TRUE(age->isVisible());
        EXPECT_EQ(age->property("text").toString(), "Just now");
    }
    shoot("notifications-full");
    key(Qt::Key_Escape);
    center.clearNotifications();
}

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

/// A script that runs `body` with `markup`, an object of the fields' markup by their names.
QString withServiceMarkup(const QString& body)
{
    QString script = "(() => { const markup = {";
    for (const QString& field : serviceFields)
        script += QString("%1: '%2', ").arg(field, markupIn(field));
    return script + "};\n" + body + "\n})()";
}

/// Puts the markup into the stand-ins: a stack of each kind with one tile, and the signed-in user.
const QString serviceMarkupInStacks =
    withServiceMarkup(R"(
        const make = (title, type) => {
            const stack = Qt.createComponent("file:)" E2E_QML_DIR
                      R"(/standins/Stack.qml").createObject(stackListViewModel, { title, stackType: type })
            const item = Qt.createComponent("file:)" E2E_QML_DIR R"(/standins/Item.qml")
            stack.mediaList.append({ object: item.createObject(stack, { caption: markup.caption, author: markup.author }) })
            stackListViewModel.listFilter.append({ object: stack })
        }
        make(markup.name, Application.StackType.User)
        make(markup.hashtag, Application.StackType.Hashtag)
        make(markup.track, Application.StackType.Music)
        loginViewModel.state = Application.AuthState.LoggedInState
        loginViewModel.username = markup.username
        return true)");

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
            const QString raw = markupIn(field);
            if (markupTaken && text.contains(raw)) {
                fail(field, "taken as markup");
                continue;
            }
            const QString form = markupTaken ? raw.toHtmlEscaped().replace("&quot;", "\"") : raw;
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
    show();
    eval(serviceMarkupInStacks);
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
    eval("stackListViewModel.singleMediaStackViewModel.state = "
         "Application.SingleMediaStackViewModel.InfoReceivingState");
    ASSERT_TRUE(support::waitUntil([&] { return item("singleMediaPreview") != nullptr; }));
    eval(withServiceMarkup(R"(
            const stack = stackListViewModel.singleMediaStackViewModel
            stack.currentMediaItem = Qt.createComponent("file:)" E2E_QML_DIR R"(/standins/Item.qml").createObject(stack,
                { caption: markup.caption, author: markup.author })
            stack.mediaList.append({ object: stack.currentMediaItem })
            stack.state = Application.SingleMediaStackViewModel.DoneState
            return true)"));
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
    eval(withServiceMarkup("suggestionsViewModel.suggestions = [{ type: 1, title: markup.nickname, avatar: '', "
                           "mediaCount: 3 }]; return true"));
    settle();
    ASSERT_TRUE(item("suggestions"));
    shoot("service-markup-suggestions");
    expectServiceTextsAsTheyStand(view, "the suggestions", shown);

    EXPECT_THAT(QStringList(shown.begin(), shown.end()), testing::UnorderedElementsAreArray(serviceFields))
        << "some fields were not seen in any view";

    // A picture that the window is meant to fetch comes after any that the views asked for: once it has come,
    // nothing else may have.
    const auto control = support::createQml(*view.engine(), R"(
        import QtQuick
        Text { textFormat: Text.RichText; text: '<img src="http://one.test:8080/control.png">' })");
    qobject_cast<QQuickItem*>(control.get())->setParentItem(view.contentItem());
    ASSERT_TRUE(support::waitUntil([&] { return pictures.targets().contains("/control.png"); }));
    EXPECT_EQ(pictures.targets(), QStringList{"/control.png"});
}

TEST_F(ViewsTest, TheDownloadOptionsKeepTheDateRangeOrderedAndWithinItsYears)
{
    show();
    openDownloadOptions();
    ASSERT_TRUE(item("dateFrom"));
    const auto enter = [&](const char* field, const QString& text) {
        click(field);
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Delete);
        type(text);
        key(Qt::Key_Tab);
    };
    const auto bound = [&](const char* name) {
        return eval(QString("Qt.formatDate(filtersViewModel.%1, 'yyyy-MM-dd')").arg(name)).toString();
    };
    const auto shown = [&](const char* field) { return item(field)->property("text").toString(); };

    enter("dateFrom", "2024-05-10");
    EXPECT_EQ(bound("dateFrom"), "2024-05-10");
    EXPECT_TRUE(item("optionsReset")->isEnabled());

    // An end before the start moves the start along.
    enter("dateTo", "2024-05-01");
    EXPECT_EQ(bound("dateTo"), "2024-05-01");
    EXPECT_EQ(bound("dateFrom"), "2024-05-01");
    EXPECT_EQ(shown("dateFrom"), "2024-05-01");

    enter("dateFrom", "1999-12-31");
    EXPECT_EQ(shown("dateFrom"), "2000-01-01");
    // A day that does not exist, or no day at all, leaves the bound as it was, and the options say so.
    for (const char* typed : {"2024-02-30", "2023-13-45", "soon"}) {
        enter("dateFrom", typed);
        EXPECT_EQ(shown("dateFrom"), "2000-01-01") << typed;
        ASSERT_TRUE(item("dateRefused")) << typed << " was given up without a word";
        EXPECT_TRUE(item("dateRefused")->property("text").toString().contains(typed));
        EXPECT_EQ(accessibleDescription("dateFrom"), item("dateRefused")->property("text")) << typed;
        EXPECT_NE(accessibleDescription("dateTo"), item("dateRefused")->property("text")) << typed;
    }
    shoot("advanced-options-date-refused");
    enter("dateFrom", "2000-01-02");
    EXPECT_FALSE(item("dateRefused")) << "a day that was taken leaves the word about the one before";
    enter("dateTo", "");
    EXPECT_EQ(bound("dateTo"), "");
    shoot("advanced-options-dates");

    click("optionsReset");
    EXPECT_EQ(shown("dateFrom"), "");
    EXPECT_EQ(bound("dateFrom"), "");
}

TEST_F(ViewsTest, EveryTextColourOfTheThemeStandsOutFromTheGroundsItIsDrawnOn)
{
    show();
    expectReadableTexts();
}

TEST_F(ViewsTest, TheArtworkDrawsItsAccentInTheAccentColourOfTheTheme)
{
    show();
    const auto theme = support::createQml(
        *view.engine(),
        "import QtQuick; import corvane.gui 1.1 as Gui\nQtObject { readonly property var palette: Gui.Theme.palette }");
    const QColor accent = support::evaluate(*theme, "palette.primaryColor").value<QColor>();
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
    show();
    settle();
    shoot("high-contrast-main");
    const auto theme = support::createQml(
        *view.engine(),
        "import QtQuick; import corvane.gui 1.1 as Gui\nQtObject { readonly property var palette: Gui.Theme.palette }");
    const auto colour = [&](const char* name) {
        return support::evaluate(*theme, QString("palette.") + name).value<QColor>().name().toStdString();
    };
    EXPECT_EQ(colour("windowColor"), "#000000");
    EXPECT_EQ(colour("baseColor"), "#000000");
    EXPECT_EQ(colour("textColor"), "#ffffff");
    EXPECT_EQ(colour("primaryColor"), "#ffff00");
    EXPECT_TRUE(support::evaluate(*theme, "palette.darkTheme").toBool());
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
    eval(someStacks);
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
    eval(someStacks);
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
    eval(someStacks);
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
    eval("updateSearchQuery('dance.crew', false)");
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
    show();
    const auto theme = support::createQml(
        *view.engine(),
        "import QtQuick; import corvane.gui 1.1 as Gui\nQtObject { readonly property var palette: Gui.Theme.palette }");
    const auto ground = [&] {
        return support::evaluate(*theme, "palette.windowColor").value<QColor>().name().toStdString();
    };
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

TEST_F(ViewsTest, TheAccessibleTreeOfTheWindowAndOfEachDialogNamesEveryControlAndTellsItsState)
{
    show();
    eval(someStacks);
    eval("stackListViewModel.listFilter.get(0).object.limited = true; true");
    // Tiles without a caption: the account's picture and a photo.
    eval(R"(
        (() => {
            const stack = stackListViewModel.listFilter.get(0).object
            const item = Qt.createComponent("file:)" E2E_QML_DIR R"(/standins/Item.qml")
            stack.mediaList.insert(0, { object: item.createObject(stack, { mediaType: Application.MediaItemViewModel.Photo, author: "dance.crew" }) })
            stack.mediaList.insert(0, { object: item.createObject(stack, { mediaType: Application.MediaItemViewModel.AvatarType, author: "dance.crew" }) })
            return true
        })())");
    settle();
    const auto check = [&](const QString& place, const QStringList& said = {}) {
        settle();
        expectScreenReaderReads(view, place, said);
    };

    check("main", {"dance.crew", "Download"});
    // Each menu of the bar, from F10 on by Right.
    key(Qt::Key_F10);
    for (const char* menu : {"file", "edit", "download", "view", "tools", "help"}) {
        check(QString("menu-") + menu);
        key(Qt::Key_Right);
    }
    key(Qt::Key_Escape);
    ASSERT_EQ(openMenu(), -1);
    // About, a window of its own.
    bool aboutRead = false;
    onWindow("about", [&](QQuickView& about) {
        expectScreenReaderReads(about, "about", {"Pelmora", "Version 26.0.0.1090"});
        aboutRead = true;
        QTest::keyClick(&about, Qt::Key_Escape);
    });
    evalInView("menuBar.menuAt(5).open()");
    ASSERT_TRUE(support::waitUntil([&] { return item("aboutEntry") != nullptr; }));
    click("aboutEntry");
    ASSERT_TRUE(support::waitUntil([&] { return aboutRead && view.isActive(); }));
    click("stackMore");
    ASSERT_TRUE(item("stackRemove"));
    key(Qt::Key_Down);
    check("stack-menu", {"Remove"});
    key(Qt::Key_Escape);
    key(Qt::Key_Delete);
    evalInView("actions.removeAllSubscriptions()");
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxAccept") != nullptr; }));
    check("question", {messageBoxText()});
    key(Qt::Key_Escape);
    // As Delete on a stack asks, naming it.
    ASSERT_TRUE(item("mediaStack"));
    QMetaObject::invokeMethod(item("mediaStack"), "askToRemove");
    ASSERT_TRUE(support::waitUntil([&] { return item("messageBoxTitle") != nullptr; }));
    check("stack-question", {"Remove the subscription \"dance.crew\"?"});
    key(Qt::Key_Escape);

    openDownloadOptions();
    for (int step = 0; step < 3; ++step)
        key(Qt::Key_Space);
    check("options");
    key(Qt::Key_Escape);

    click("stackDetails");
    ASSERT_TRUE(item("details"));
    check("details", {"dance.crew", "Avatar of dance.crew", "Photo"});
    // Its menu, as a click of the right button beside the posts opens it.
    auto* const posts = item("details")->property("grid").value<QQuickItem*>();
    ASSERT_TRUE(posts);
    QMetaObject::invokeMethod(item("details"), "contextMenuRequested", Q_ARG(QQuickItem*, posts), Q_ARG(qreal, 0),
                              Q_ARG(qreal, 0));
    check("details-menu", {"Show in Folder"});
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);

    // The fixed stacks, as a removal of watermarks goes, and their menus; the copies without a watermark in detail.
    eval(R"(
        (() => {
            for (const stack of [stackListViewModel.stackWithoutWatermarkViewModel, stackListViewModel.singleMediaStackViewModel])
                stack.mediaList.append({ object: Qt.createComponent("file:)" E2E_QML_DIR
         R"(/standins/Item.qml").createObject(stack,
                    { caption: "Beach day", author: "dance.crew" }) })
            stackListViewModel.stackWithoutWatermarkViewModel.isRemoveInProgress = true
            return true
        })())");
    ASSERT_TRUE(support::waitUntil([&] { return item("watermarkFreeStack") && item("singleMediaStack"); }));
    check("watermark-removal", {"Videos Without Watermark"});
    for (const char* stack : {"watermarkFreeStack", "singleMediaStack"}) {
        item(stack)->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Menu);
        check(QString(stack) + "-menu", {"Show Details"});
        key(Qt::Key_Escape);
    }
    QMetaObject::invokeMethod(item("watermarkFreeStack"), "detailsRequested");
    ASSERT_TRUE(support::waitUntil([&] { return item("singleMediaDetails") != nullptr; }));
    check("watermark-details", {"Videos Without Watermark", "Beach day", "Removing..."});
    key(Qt::Key_Escape);
    ASSERT_TRUE(support::waitUntil([&] { return !item("singleMediaDetails"); }));
    eval("stackListViewModel.stackWithoutWatermarkViewModel.isRemoveInProgress = false; "
         "stackListViewModel.stackWithoutWatermarkViewModel.clear(); "
         "stackListViewModel.singleMediaStackViewModel.clear(); true");

    click("controlPanelButton");
    check("control-panel");
    key(Qt::Key_Escape);
    Notification::Center::instance()->pushNotification(
        {.title = "Failed to remove watermark", .description = "\u2068clip.mp4\u2069 is <b>not</b> a video"});
    check("notice", {"Failed to remove watermark", "clip.mp4 is not a video"});
    // A notice that appears is an alert, which a screen reader reads out as it comes.
    const auto alerts = [&] {
        QStringList names;
        QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(&view)};
        while (!pending.isEmpty()) {
            QAccessibleInterface* const node = pending.takeFirst();
            if (node->state().invisible)
                continue;
            if (node->role() == QAccessible::AlertMessage)
                names << node->text(QAccessible::Name);
            for (int index = 0; index < node->childCount(); ++index)
                pending << node->child(index);
        }
        return names;
    };
    EXPECT_THAT(alerts(), testing::Contains("Failed to remove watermark"));
    // A notice with both its buttons.
    {
        Notification::NotificationData buttons{.title = "Done", .description = "dance.crew is on your disk"};
        buttons.firstAction = std::make_unique<Notification::Action>(
            "Show in folder", [] {}, true);
        buttons.secondAction = std::make_unique<Notification::Action>(
            "Later", [] {}, true);
        Notification::Center::instance()->pushNotification(std::move(buttons));
    }
    check("notice-with-buttons", {"Done", "Show in folder", "Later"});
    // A notice whose text runs over two lines: both are read, apart.
    Notification::Center::instance()->pushNotification(
        {.title = "Proxy refused", .description = "The proxy refused the connection.<br>Check its settings."});
    check("notice-with-a-second-line", {"Proxy refused", "The proxy refused the connection. Check its settings."});
    click("notificationsButton");
    check("notifications", {"Failed to remove watermark", "Just now", "Show in folder"});
    key(Qt::Key_Escape);
    Notification::Center::instance()->clearNotifications();

    key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(item("singleMediaQuery"));
    check("single-video");
    key(Qt::Key_Escape);
    // The preview of a single post, as its download goes.
    eval(R"(
        (() => {
            const stack = stackListViewModel.singleMediaStackViewModel
            stack.state = Application.SingleMediaStackViewModel.InfoReceivingState
            stack.currentMediaItem = Qt.createComponent("file:)" E2E_QML_DIR R"(/standins/Item.qml").createObject(stack,
                { caption: "Sunset over the bay", author: "dance.crew" })
            stack.mediaList.append({ object: stack.currentMediaItem })
            return true
        })())");
    ASSERT_TRUE(support::waitUntil([&] { return item("singleMediaPreview") != nullptr; }));
    check("single-video-preview", {"Sunset over the bay"});
    eval("stackListViewModel.singleMediaStackViewModel.state = Application.SingleMediaStackViewModel.DoneState");
    ASSERT_TRUE(support::waitUntil([&] { return item("previewShowInFolder") != nullptr; }));
    check("single-video-done", {"Sunset over the bay"});
    key(Qt::Key_Escape);
    ASSERT_TRUE(support::waitUntil([&] { return !item("singleMediaPreview"); }));

    // The news viewer, over the control panel, with a slide that has a button.
    click("controlPanelButton");
    auto* const viewer = view.contentItem()->findChild<QObject*>("storyViewer");
    ASSERT_TRUE(viewer);
    support::evaluate(*viewer, showNewsWithAButton);
    check("news-viewer", {"Spring", "Welcome", "Tell Me More"});
    key(Qt::Key_Escape);
    ASSERT_TRUE(support::waitUntil([&] { return !viewer->property("opened").toBool(); }));
    key(Qt::Key_Escape);
    ASSERT_TRUE(support::waitUntil([&] { return !item("controlPanelView"); }));

    // The secret typed on the proxy page is nowhere in the tree.
    eachSettingsPage([&](const QString& page) {
        if (page == "proxy") {
            click("proxyPasswordField");
            type("s3cret-pass");
        }
        check("settings-" + page);
    });
    click("settingsTabProxy");
    QAccessible::setActive(true);
    const QStringList texts = accessibleTexts(QAccessible::queryAccessibleInterface(&view));
    EXPECT_FALSE(texts.join('|').contains("s3cret")) << texts.join('|').toStdString();
    EXPECT_THAT(texts, testing::Contains("Password"));
    key(Qt::Key_Escape);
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
    eval(someStacks);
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
    eval("settingsViewModel.systemTrayIconVisible = true");
    key(Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(item("settings"));
    settle();
    shoot(QString("marks-%1-general").arg(GetParam().name));
    expectSwitchStandsOut("runInBackground", "an enabled and on");
    eval("settingsViewModel.systemTrayIconVisible = false");
    settle();
    expectSwitchStandsOut("runInBackground", "an enabled and off");
    eval("settingsViewModel.systemTrayAvailable = false");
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

#include "ViewsTest.moc"
