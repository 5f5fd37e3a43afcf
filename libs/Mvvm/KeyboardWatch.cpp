#include "KeyboardWatch.h"

#include <Base/log/Log.h>

#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

namespace Mvvm::Qml {
namespace {

/// The window of the program that the display gives the keys to, if any.
QWindow* windowWithKeyboard()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* const connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return nullptr;
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
    if (!reply)
        return nullptr;
    for (QWindow* const window : QGuiApplication::topLevelWindows()) {
        // winId() would make a native window for one that has none yet.
        if (window->isVisible() && window->handle() && window->winId() == reply->focus)
            return window;
    }
    return nullptr;
}

} // namespace

KeyboardWatch::KeyboardWatch(QObject* parent) : QObject(parent)
{
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](const QWindow* focused) {
        if (!focused)
            reclaim();
    });
}

void KeyboardWatch::reclaim()
{
    QWindow* const holder = windowWithKeyboard();
    if (!holder)
        return;
    Base::Log::info("Dialog", "The display holds the keyboard in " + holder->title() + ": it takes it back");
    // Qt counts the window as having the keyboard once it has asked for it, and the window manager gives it again.
    holder->requestActivate();
}

} // namespace Mvvm::Qml
