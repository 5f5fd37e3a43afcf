#include "BlockedCloseWatcher.h"

#include "DialogView.h"

#include <QGuiApplication>
#include <QPointer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace Mvvm::Qml {
namespace {

/// Set in the type of an event that another client sent, as the window manager sends its requests.
constexpr std::uint8_t sentByAClient = 0x80;

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

/// Whether `modal` keeps the user from `window`, as Qt judges it: an application-modal window blocks every other,
/// a window-modal one its own parents.
bool blocks(const QWindow& modal, const QWindow& window)
{
    if (&modal == &window)
        return false;
    if (modal.modality() == Qt::ApplicationModal)
        return true;
    for (const QWindow* parent = modal.transientParent(); parent; parent = parent->transientParent())
        if (parent == &window)
            return true;
    return false;
}

} // namespace

BlockedCloseWatcher::BlockedCloseWatcher()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    m_protocols = atom(x11->connection(), "WM_PROTOCOLS");
    m_deleteWindow = atom(x11->connection(), "WM_DELETE_WINDOW");
    qGuiApp->installNativeEventFilter(this);
}

BlockedCloseWatcher::~BlockedCloseWatcher()
{
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool BlockedCloseWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~sentByAClient) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* request = static_cast<const xcb_client_message_event_t*>(message);
    if (request->format != 32 || request->type != m_protocols || request->data.data32[0] != m_deleteWindow)
        return false;
    const QWindow* modal = QGuiApplication::modalWindow();
    if (!modal)
        return false;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* view = qobject_cast<DialogView*>(window);
        if (view && view->isMainWindow() && view->winId() == request->window && blocks(*modal, *view))
            // Qt, which drops the request, still has it in hand; a close of its own goes past the modal window.
            QMetaObject::invokeMethod(
                view,
                [view = QPointer<DialogView>(view)] {
                    if (view)
                        view->close();
                },
                Qt::QueuedConnection);
    }
    return false;
}

} // namespace Mvvm::Qml
