#include "DialogCallbacks.h"

#include "DialogView.h"
#include "HostState.h"

#include <Base/core/ProgramEnd.h>
#include <Base/core/SettingsWriter.h>
#include <Mvvm/Dialog.h>

#include <QKeyEvent>
#include <QQuickItem>

namespace Mvvm::Qml {

DialogCallbacks::DialogCallbacks(DialogView& view) : m_view(view)
{
    QQuickItem* root = view.rootObject();
    followRootProperty("dialogTitle", "onTitleChanged()");
    followRootProperty("dialogFullScreen", "onViewFullScreenChanged()");
    if (root->metaObject()->indexOfSignal("dialogCloseRequested()") >= 0)
        connect(root, SIGNAL(dialogCloseRequested()), &view, SLOT(close()));
    connect(root, &QQuickItem::widthChanged, this, &DialogCallbacks::onWidthChanged);
    connect(root, &QQuickItem::heightChanged, this, &DialogCallbacks::onHeightChanged);
    view.installEventFilter(this);
}

bool DialogCallbacks::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Close))
            return false;
        m_view.close();
        event->accept();
        return true;
    case QEvent::Close:
        if (waitsInTray()) {
            hideForTheTray();
            // Not accepted: Qt would take the window's native window apart.
            event->ignore();
            return true;
        }
        event->setAccepted(acceptClose());
        return !event->isAccepted();
    case QEvent::Move:
    case QEvent::Resize:
        recordGeometry();
        return false;
    case QEvent::Show:
        onShown();
        return false;
    case QEvent::Hide:
        onHidden();
        return false;
    case QEvent::WindowStateChange:
        onStateChanged();
        return false;
    default:
        return false;
    }
}

void DialogCallbacks::onTitleChanged()
{
    m_view.setTitle(m_view.rootProperty("dialogTitle").toString());
}

void DialogCallbacks::onViewFullScreenChanged()
{
    if (m_view.rootProperty("dialogFullScreen").toBool())
        m_view.showFullScreen();
    else
        m_view.showNormal();
}

void DialogCallbacks::onWidthChanged()
{
    if (const int width = qRound(m_view.rootObject()->width()); width != m_view.width())
        m_view.forceSize({width, m_view.height()});
}

void DialogCallbacks::onHeightChanged()
{
    if (const int height = qRound(m_view.rootObject()->height()); height != m_view.height())
        m_view.forceSize({m_view.width(), height});
}

void DialogCallbacks::onDockIconClicked()
{
    m_view.bringForward();
}

void DialogCallbacks::followRootProperty(const char* name, const char* slot)
{
    const QMetaObject* rootType = m_view.rootObject()->metaObject();
    const QMetaProperty property = rootType->property(rootType->indexOfProperty(name));
    if (property.hasNotifySignal())
        connect(m_view.rootObject(), property.notifySignal(), this,
                metaObject()->method(metaObject()->indexOfSlot(slot)));
}

void DialogCallbacks::callRoot(const char* signature)
{
    QQuickItem* root = m_view.rootObject();
    if (const int index = root->metaObject()->indexOfMethod(signature); index >= 0)
        root->metaObject()->method(index).invoke(root, Qt::DirectConnection);
}

void DialogCallbacks::recordGeometry()
{
    if (m_view.isMainWindow())
        hostState().lastMainWindowRect = m_view.isResizable() ? m_view.geometry() : QRect();
}

void DialogCallbacks::recordState()
{
    m_lastState = m_view.windowStates();
    if (!m_view.isMainWindow())
        return;
    HostState& host = hostState();
    host.lastMainWindowMaximized = m_lastState.testFlag(Qt::WindowMaximized);
    host.lastMainWindowFullScreen = m_lastState.testFlag(Qt::WindowFullScreen);
}

void DialogCallbacks::onShown()
{
    // From the first window on, the window's thread leaves the settings' disk to other threads.
    Base::SettingsWriter::windowShown();
    if (m_view.isMainWindow())
        hostState().mainWindowWasShown = true;
    recordState();
    callRoot("dialogShowed()");
}

void DialogCallbacks::onHidden()
{
    callRoot("dialogClosed()");
    if (!waitsInTray())
        emit dialogClosed(&m_view);
}

bool DialogCallbacks::waitsInTray() const
{
    return m_view.isMainWindow() && !hostState().quitOnMainWindowClose;
}

void DialogCallbacks::hideForTheTray()
{
    // Hidden, not taken apart: the display may still have news of the window queued, such as the keyboard that it
    // gave the window back as the user closed it while the program was busy. Qt would take that news for a window
    // without a native one, and count it as keeping the keyboard once it is made anew: it would then look inactive
    // and take no shortcut, Ctrl+Q among them, when it comes back.
    m_view.hide();
    // What the scene holds for drawing is not needed until the window comes back.
    m_view.releaseResources();
    emit mainWindowClosed();
}

bool DialogCallbacks::acceptClose()
{
    const HostState& host = hostState();
    if (host.quitOnMainWindowClose && !Dialog::queryCanClose(m_view.rootObject()) && host.closeVetoAllowed)
        return false;

    // Not quit(), which would close this window, and ask its root item, a second time.
    if (m_view.isMainWindow())
        Base::ProgramEnd::ask();
    return true;
}

void DialogCallbacks::onStateChanged()
{
    const Qt::WindowStates previous = m_lastState;
    recordState();
    if (m_view.windowState() == Qt::WindowMinimized)
        callRoot("dialogMinimized()");
    else if (m_view.windowState() == Qt::WindowMaximized)
        callRoot("dialogMaximized()");
    else if (previous & (Qt::WindowMinimized | Qt::WindowMaximized))
        callRoot("dialogRestored()");
}

} // namespace Mvvm::Qml
