/*
 * Hosts the program's windows, each a DialogView loaded from a QML file, and shows message boxes
 * and file choosers beside them. A modal window lives on the stack frame of showDialog, which
 * blocks in its event loop, while another kind moves into m_ownedViews and stays there until its
 * closing comes back through the queued onDialogClosed. The static functions need no host: they
 * work on the shared state behind hostState() or on Qt's own list of windows. createInstance has
 * to run before the first window, as it fixes the controls' style.
 */
#include <Mvvm/Dialog.h>

#include "BlockedCloseWatcher.h"
#include "DialogCallbacks.h"
#include "DialogView.h"
#include "FileChoosers.h"
#include "FocusKeeper.h"
#include "HostState.h"
#include "KeyboardWatch.h"
#include "WindowPlacement.h"

#include <Base/core/ProgramEnd.h>
#include <Base/log/Log.h>
#include <Base/system/FileSystem.h>
#include <Gui/accessibility/AccessibilityBridge.h>
#include <Gui/system/Placement.h>

#include <QMessageBox>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickStyle>

#include <stdexcept>

namespace Mvvm::Qml {
namespace {

// Guards without owning: it turns null by itself when the host's owner deletes it, which is why
// the destructor doesn't reset it.
QPointer<Dialog> currentHost;

// Searches Qt's windows rather than m_ownedViews, so that it also serves the static functions,
// which may run without a host. A hidden main window is found too.
QList<DialogView*> mainWindows()
{
    QList<DialogView*> views;
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (auto* view = qobject_cast<DialogView*>(window); view && view->isMainWindow())
            views << view;
    }
    return views;
}

void bringMainWindowsForward()
{
    for (DialogView* view : mainWindows())
        view->bringForward();
}

// Null, or an object that is no window, such as a QML item, falls back to the window with the
// focus and then to the modal one. The result is null if there is neither.
QWindow* parentWindow(QObject* wanted)
{
    if (auto* window = qobject_cast<QWindow*>(wanted))
        return window;
    return QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : QGuiApplication::modalWindow();
}

bool rootAgreesToClose(QQuickItem& root)
{
    constexpr char name[] = "dialogCanClose";
    const QMetaObject* type = root.metaObject();
    // A root that declares neither a function without parameters nor a property of this name has
    // no objection.
    if (type->indexOfMethod("dialogCanClose()") < 0 && type->indexOfProperty(name) < 0)
        return true;

    // Through the engine a function and a property that holds one look alike. Wrapping would hand the item over.
    QJSEngine::setObjectOwnership(&root, QJSEngine::objectOwnership(&root));
    // The answer follows JavaScript's rules of truth. A function that returns nothing yields
    // undefined, which counts as false and keeps the window open. An Error that it throws is an
    // object and counts as true, so a broken function is logged but does not trap the user.
    const QJSValue answer = qjsEngine(&root)->newQObject(&root).property(name).call();
    if (answer.isError())
        Base::Log::error("Dialog", answer.toString());
    return answer.toBool();
}

QString titleFor(const QString& caption)
{
    return caption.isEmpty() ? QCoreApplication::applicationName() : caption;
}

// The pixmap wins if both properties are there. The source goes to QPixmap as a file name, not as
// a URL.
void applyOwnIcon(QMessageBox& box, const QObject& extra)
{
    if (const QVariant pixmap = extra.property("iconPixmap"); pixmap.isValid())
        box.setIconPixmap(pixmap.value<QPixmap>());
    else if (const QVariant source = extra.property("iconSource"); source.isValid())
        box.setIconPixmap(QPixmap(source.toString()));
}

// Keeps the order of the descriptions, so that a position in the result is the index that
// showMessageDialog takes and returns. A missing role reads as 0, the accept role.
QList<QPushButton*> addButtons(QMessageBox& box, const QVariantList& descriptions)
{
    QList<QPushButton*> buttons;
    for (const QVariant& description : descriptions) {
        const QVariantMap fields = description.toMap();
        buttons << box.addButton(fields["text"].toString(),
                                 static_cast<QMessageBox::ButtonRole>(fields["role"].toInt()));
    }
    return buttons;
}

} // namespace

Dialog* Dialog::createInstance(const QString& defaultDirectory, const QString& settingsKeySuffix)
{
    // Before any window, whose first item would make the bridge to the screen readers where it may wait for the bus.
    Gui::AccessibilityBridge::make();
    // Before any view imports the controls, which read the style once.
    QQuickStyle::setStyle(controlsStyle);
    currentHost = new Dialog(defaultDirectory, settingsKeySuffix);
    return currentHost;
}

Dialog* Dialog::instance()
{
    return currentHost;
}

Dialog* Dialog::create(QQmlEngine*, QJSEngine*)
{
    return Base::Qml::programSingleton(instance());
}

Dialog::Dialog(const QString& defaultDirectory, const QString& settingsKeySuffix)
{
    Base::Log::trace("start", "Constructor has started");
    m_choosers = std::make_unique<FileChoosers>(
        defaultDirectory.isEmpty() ? Base::FileSystem::location(QStandardPaths::DocumentsLocation) : defaultDirectory,
        settingsKeySuffix);
    // No window may hold up the end of the desktop session.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [] { hostState().closeVetoAllowed = false; });
    m_closeWatcher = std::make_unique<BlockedCloseWatcher>();
    // A dialog that closes before the window manager gave it the keyboard must not leave the program without it.
    new KeyboardWatch(this);
    Base::Log::trace("start", "Dialog constructor has finished");
}

Dialog::~Dialog()
{
    rememberMainWindow();
    // Done here rather than left to the members' own destruction, because QML that runs while a
    // window goes may still call the host, which is whole up to this point.
    m_ownedViews.clear();
}

void Dialog::addImportPath(const QString& path)
{
    hostState().importPaths << path;
}

void Dialog::addPluginPath(const QString& path)
{
    hostState().pluginPaths << path;
}

void Dialog::setQuitOnMainWindowClose(bool quit)
{
    hostState().quitOnMainWindowClose = quit;
}

// A null root item counts as consent.
bool Dialog::queryCanClose(QQuickItem* rootItem)
{
    if (!rootItem || rootAgreesToClose(*rootItem))
        return true;
    bringMainWindowsForward();
    return false;
}

int Dialog::showDialog(const QString& view, const QVariant& viewModel, int type, QObject* parent, bool hideView)
{
    Base::Log::trace("start", "Dialog::showDialog has started. Set the view model");
    // Holds the window until its kind is known; if load throws, the half-made window is deleted on
    // the way out.
    auto owner = std::make_unique<DialogView>(type, viewModel, parentWindow(parent));
    DialogView& window = *owner;
    window.load(QUrl(view));
    // Connected after load, since DialogCallbacks works on the root item from its constructor on.
    // Queued, because the signal comes out of the window's own hide event, and onDialogClosed
    // deletes the window.
    connect(window.callbacks(), &DialogCallbacks::dialogClosed, this, &Dialog::onDialogClosed, Qt::QueuedConnection);
    connect(window.callbacks(), &DialogCallbacks::mainWindowClosed, this, &Dialog::mainWindowClosed,
            Qt::QueuedConnection);

    Base::Log::trace("start", "Execute the dialog");
    if (window.isModal()) {
        // Blocks until the window closes. The window stays in `owner`, so it is still there when
        // its dialogResult is read below, and it is deleted on return.
        window.exec();
    } else {
        showAsRemembered(window, type == MainWindow, hideView);
        if (window.isVisible())
            Base::Log::trace("start", type == MainWindow ? "MainWindow is shown" : "Dialog is shown");
        // Only the pointer moves, so the reference `window` stays good for the last line.
        m_ownedViews.push_back(std::move(owner));
    }
    Base::Log::trace("start", "Dialog::showDialog has finished");
    return window.rootProperty("dialogResult").toInt();
}

int Dialog::showDialog(const QString& view, QObject* viewModel, int type, QObject* parent, bool hideView)
{
    return showDialog(view, QVariant::fromValue(viewModel), type, parent, hideView);
}

int Dialog::showDialog(const QString& view, int type)
{
    return showDialog(view, QVariant(), type);
}

// A number in second place is the type, and the later arguments are then ignored: showDialog(url,
// 3) opens a MainWindow without a view model. Any other value becomes the view model.
int Dialog::showDialog(const QUrl& view, const QJSValue& viewModelOrType, int type, QObject* parent, bool hideView)
{
    try {
        if (viewModelOrType.isNumber())
            return showDialog(view.toString(), viewModelOrType.toInt());
        return showDialog(view.toString(), viewModelOrType.toVariant(), type, parent, hideView);
    } catch (const std::runtime_error& error) {
        Base::Log::error("Dialog", "Cannot show " + view.toString() + ": " + error.what());
        return 0;
    }
}

void Dialog::releaseMainWindowViewModel()
{
    const auto view = std::ranges::find_if(m_ownedViews, &DialogView::isMainWindow);
    if (view != m_ownedViews.end())
        (*view)->releaseViewModel();
}

QStringList Dialog::showOpenDialog(bool singleSelect, const QString& filters, const QString& directory,
                                   const QString& caption) const
{
    return m_choosers->open(singleSelect, filters, directory, titleFor(caption));
}

QString Dialog::showSaveDialog(const QString& filters, const QString& directory, const QString& caption,
                               const QString& fileName) const
{
    return m_choosers->save(filters, directory, titleFor(caption), fileName);
}

QString Dialog::showDirectoryDialog(const QString& directory, const QString& caption) const
{
    return m_choosers->chooseDirectory(directory, titleFor(caption));
}

int Dialog::showMessageDialog(const QString& text, int icon, const QString& caption, const QVariantList& buttons,
                              int defaultIndex, int escapeIndex, const QString& informativeText,
                              const QString& detailedText, QObject* extra) const
{
    const FocusKeeper focus;
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), titleFor(caption), text);
    box.setInformativeText(informativeText);
    box.setDetailedText(detailedText);
    if (extra)
        applyOwnIcon(box, *extra);

    // Indexes outside the list, such as the default -1, give a null button from value() and leave
    // the choice to QMessageBox.
    const QList<QPushButton*> added = addButtons(box, buttons);
    if (QPushButton* button = added.value(defaultIndex))
        box.setDefaultButton(button);
    if (QPushButton* button = added.value(escapeIndex))
        box.setEscapeButton(button);

    Gui::centerWidget(&box, true);
    box.exec();
    // With the buttons Yes and No, a click on No returns 1. With no buttons described, the box
    // shows an OK of its own, which is not in `added`, so the result is -1.
    return static_cast<int>(added.indexOf(box.clickedButton()));
}

void Dialog::showGrowingMessage(const QString& text, int icon, const QString& informativeText,
                                const std::function<void(MessageSetter)>& shown) const
{
    const FocusKeeper focus;
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), titleFor({}), text);
    box.setInformativeText(informativeText);
    // The setter may outlive the box, which is local to this function, so it holds a guarded
    // pointer. It is handed out before exec(), whose event loop then runs the code that calls it.
    shown([box = QPointer<QMessageBox>(&box)](const QString& newText, const QString& newInformativeText) {
        if (!box)
            return;
        box->setText(newText);
        box->setInformativeText(newInformativeText);
    });
    Gui::centerWidget(&box, true);
    box.exec();
}

void Dialog::retranslate()
{
    for (const auto& view : m_ownedViews)
        view->engine()->retranslate();
}

void Dialog::showMainWindow()
{
    bringMainWindowsForward();
}

// Without a main window there is nobody to ask, and the program ends at once. After a refusal
// queryCanClose has already brought the main window forward.
void Dialog::quitApplication()
{
    const DialogView* main = mainWindows().value(0);
    if (!main || queryCanClose(main->rootObject()))
        Base::ProgramEnd::ask();
}

// A modal window also reports its closing here, but it was never in the list. By the time the
// queued call comes it may be deleted and `dialog` null, which matches no entry.
void Dialog::onDialogClosed(QPointer<QQuickView> dialog)
{
    const auto owned = std::ranges::find_if(m_ownedViews, [&dialog](const auto& view) { return view.get() == dialog; });
    if (owned == m_ownedViews.end())
        return;

    // Out of the list first: the window's QML may call the host while it is destroyed.
    std::unique_ptr<DialogView> view = std::move(*owned);
    // The move left a null entry behind, which must be gone before QML can run, since retranslate
    // and others use the entries unchecked.
    m_ownedViews.erase(owned);
    view.reset();
}

} // namespace Mvvm::Qml
