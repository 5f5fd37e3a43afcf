#include "DialogView.h"

#include "DialogCallbacks.h"
#include "FilenameToIconConverter.h"
#include "FocusKeeper.h"
#include "HostState.h"

#include <Base/core/WindowsOnScreen.h>
#include <Base/log/Log.h>
#include <Base/qml/ProxyImageProvider.h>
#include <Gui/qml/DiskImages.h>
#include <Mvvm/Dialog.h>

#include <QEventLoop>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>

#include <stdexcept>

namespace Mvvm::Qml {
namespace {

constexpr char typeProperty[] = "dialogType";

void addImageProviders(QQmlEngine& engine, const QObject& viewModel)
{
    const QMetaObject* type = viewModel.metaObject();
    for (int index = 0; index < type->propertyCount(); ++index) {
        const QMetaProperty property = type->property(index);
        if (property.metaType() != QMetaType::fromType<QQuickImageProvider*>())
            continue;
        if (auto* provider = property.read(&viewModel).value<QQuickImageProvider*>())
            engine.addImageProvider(property.name(), new Base::Qml::ProxyImageProvider(provider));
    }
}

QString describe(const QList<QQmlError>& errors)
{
    QString text;
    for (const QQmlError& error : errors)
        text += error.toString() + '\n';
    return text;
}

} // namespace

DialogView::DialogView(int type, const QVariant& viewModel, QWindow* parent)
{
    const HostState& host = hostState();
    Gui::Qml::DiskImages::install(*engine());

    Base::Log::trace("start", "Set properties and add paths");
    setType(type, parent);
    for (const QString& path : host.importPaths)
        engine()->addImportPath(path);
    for (const QString& path : host.pluginPaths)
        engine()->addPluginPath(path);

    Base::Log::trace("start", "Add image providers");
    if (viewModel.isValid())
        setViewModel(viewModel);
}

// The callbacks go first: the window is hidden once more while it is being taken apart.
DialogView::~DialogView() = default;

void DialogView::load(const QUrl& url)
{
    Base::Log::trace("start", "Set QML source to file. Load and instance QML component");
    setSource(url);
    Base::Log::trace("start", "Set resize mode. Collect dialog's errors");
    setResizeMode(SizeRootObjectToView);
    if (!rootObject())
        throw std::runtime_error(describe(errors()).toStdString());

    Base::Log::trace("start", "Set dialog's settings");
    applyTitleAndLimits();
    Base::Log::trace("start", "Set dialog's flags and callbacks");
    applyFlags();
    if (!isResizable())
        forceSize(size());
    if (rootProperty("dialogFullScreen").toBool())
        setWindowState(Qt::WindowFullScreen);
    m_callbacks = std::make_unique<DialogCallbacks>(*this);
}

void DialogView::releaseViewModel()
{
    if (QQuickItem* root = rootObject())
        root->setProperty(viewModelProperty, QVariant::fromValue(nullptr));
}

bool DialogView::isMainWindow() const
{
    return property(typeProperty) == int{Dialog::MainWindow};
}

bool DialogView::isResizable() const
{
    const QVariant resizable = rootProperty("dialogResizable");
    return !resizable.isValid() || resizable.toBool();
}

QVariant DialogView::rootProperty(const char* name) const
{
    return rootObject() ? rootObject()->property(name) : QVariant();
}

void DialogView::forceSize(const QSize& size)
{
    if (isResizable())
        return resize(size);

    // Opens the limits just far enough for the change.
    setMinimumSize(size.boundedTo(this->size()));
    setMaximumSize(size.expandedTo(this->size()));
    resize(size);
    setMinimumSize(size);
    setMaximumSize(size);
}

void DialogView::bringForward()
{
    setWindowStates(windowStates().setFlag(Qt::WindowMinimized, false));
    setVisible(true);
    raise();
}

void DialogView::exec()
{
    // Window managers here place a dialog where they like; users expect it over the window it belongs to.
    if (const QWindow* parent = transientParent())
        setPosition(parent->geometry().center() - QRect(QPoint(), size()).center());
    // A window manager may leave the keyboard with nobody when a dialog closes, above all one closed soon after it
    // got the keyboard: the window that had it asks for it back.
    const FocusKeeper focus;
    setVisible(true);
    Base::Log::trace("start", "ApplicationModalDialog is shown");
    QEventLoop loop;
    connect(this, &QWindow::visibleChanged, &loop, &QEventLoop::quit);
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
}

void DialogView::setType(int type, QWindow* parent)
{
    if (type == Dialog::ApplicationModalDialog || type == Dialog::WindowModalDialog) {
        setProperty(typeProperty, type);
        setTransientParent(parent);
        setModality(type == Dialog::WindowModalDialog ? Qt::WindowModal : Qt::ApplicationModal);
    } else if (type == Dialog::MainWindow) {
        setProperty(typeProperty, type);
        QSurfaceFormat withAlpha = format();
        withAlpha.setAlphaBufferSize(8);
        setFormat(withAlpha);
    }
}

void DialogView::setViewModel(const QVariant& viewModel)
{
    if (const auto* object = viewModel.value<QObject*>())
        addImageProviders(*engine(), *object);
    // The view models of the windows differ in type, so each root declares its own as a property, which a
    // singleton of one type could not hold; the root's first bindings already see it.
    setInitialProperties({{viewModelProperty, viewModel}});
}

void DialogView::applyTitleAndLimits()
{
    if (const QVariant title = rootProperty("dialogTitle"); title.isValid())
        setTitle(title.toString());
    if (const QVariant icon = rootProperty("dialogIcon"); icon.isValid())
        setIcon(FilenameToIconConverter::toIcon(icon.toString()));
    if (const QVariant path = rootProperty("dialogFilePath"); path.isValid())
        setFilePath(path.toString());

    static constexpr std::pair<const char*, void (QWindow::*)(int)> limits[] = {
        {"dialogMinWidth", &QWindow::setMinimumWidth},
        {"dialogMinHeight", &QWindow::setMinimumHeight},
        {"dialogMaxWidth", &QWindow::setMaximumWidth},
        {"dialogMaxHeight", &QWindow::setMaximumHeight},
    };
    for (const auto& [name, setLimit] : limits) {
        if (const QVariant limit = rootProperty(name); limit.isValid())
            (this->*setLimit)(limit.toInt());
    }
    m_wantedMinimumSize = minimumSize();
    connect(this, &QWindow::screenChanged, this, &DialogView::followScreen);
    followScreen(screen());
}

void DialogView::exposeEvent(QExposeEvent* event)
{
    QQuickView::exposeEvent(event);
    // The window manager adds its frame once the window is shown, and may change it later.
    if (room() != m_fittedRoom)
        fitToScreen();
}

void DialogView::followScreen(QScreen* screen)
{
    disconnect(m_screenConnection);
    if (screen)
        m_screenConnection = connect(screen, &QScreen::availableGeometryChanged, this, &DialogView::fitToScreen);
    fitToScreen();
}

QSize DialogView::room() const
{
    return screen() ? screen()->availableSize().shrunkBy(Base::WindowsOnScreen::frameOf(*this)) : m_wantedMinimumSize;
}

void DialogView::fitToScreen()
{
    // A large scale factor or a small screen must not push the window's edges, and the controls there, off screen:
    // the content scrolls instead.
    const QSize available = room();
    m_fittedRoom = available;
    setMinimumSize(m_wantedMinimumSize.boundedTo(available));
    // A maximised window has the size that the window manager gave it, which fits.
    if (windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // Asked only for a change: the size known here may be behind one that the user has just given the window, which
    // asking again for the size known here would undo.
    if (const QSize fitted = size().boundedTo(available).expandedTo(minimumSize()).boundedTo(maximumSize());
        fitted != size())
        resize(fitted);
}

void DialogView::applyFlags()
{
    Qt::WindowFlags wanted = flags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    if (rootProperty("dialogWindowFlags").toString().contains("Qt::Tool"))
        wanted |= Qt::Tool;
    wanted |= isResizable() ? Qt::WindowFullscreenButtonHint : Qt::MSWindowsFixedSizeDialogHint;

    static constexpr std::pair<const char*, Qt::WindowType> buttons[] = {
        {"dialogMinimizeButton", Qt::WindowMinimizeButtonHint},
        {"dialogMaximizeButton", Qt::WindowMaximizeButtonHint},
        {"dialogCloseButton", Qt::WindowCloseButtonHint},
        {"dialogFullScreenButton", Qt::WindowFullscreenButtonHint},
    };
    for (const auto& [name, hint] : buttons) {
        if (const QVariant isShown = rootProperty(name); isShown.isValid())
            wanted.setFlag(hint, isShown.toBool());
    }
    setFlags(wanted.setFlag(Qt::WindowContextHelpButtonHint, false));
}

} // namespace Mvvm::Qml
