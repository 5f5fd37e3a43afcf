#include <Authentication/WebViewAccessible.h>

#include <Authentication/PageNodeAccessible.h>

#include <Gui/accessibility/WidgetAccessible.h>

#include <QApplication>
#include <QPointer>
#include <QQuickWidget>
#include <QTimer>
#include <QWebEngineView>

namespace Authentication {

QAccessible::State WebViewAccessible::state() const
{
    QAccessible::State state = WrappedAccessible::state();
    state.focused = false;
    return state;
}

QAccessibleInterface* WebViewAccessible::focusChild() const
{
    return PageNodeAccessible::mayHaveFocus(typedObject()) ? WrappedAccessible::focusChild() : nullptr;
}

QAccessibleInterface* WebViewAccessible::told(QAccessibleInterface* handedOut) const
{
    return PageNodeAccessible::told(handedOut, typedObject());
}

const QAccessibleInterface* WebViewAccessible::inward(const QAccessibleInterface* handedIn) const
{
    return PageNodeAccessible::engineOf(handedIn);
}

void WebViewAccessible::install()
{
    // The engine makes Qt Quick widgets of its own as its pages load, and Qt Quick Widgets installs its factory with
    // the first of them, in front of every widget's. One is made and dropped first, so that every widget's factory,
    // and then the view's, is put before that one.
    static const bool quickWidgetsFactoryInstalled = [] {
        const QQuickWidget first;
        return true;
    }();
    Q_UNUSED(quickWidgetsFactoryInstalled);
    Gui::WidgetAccessible::install();
    WrappedAccessibleOf::install();
    static const QMetaObject::Connection focusWatch =
        QObject::connect(qApp, &QGuiApplication::focusObjectChanged, qApp, [] {
            // After Qt's own telling of the view, which follows the change; once for the changes of one turn, as a
            // closing window hands the keyboard on several times.
            static bool pending = false;
            if (std::exchange(pending, true))
                return;
            QTimer::singleShot(0, qApp, [] {
                pending = false;
                tellPageFocus();
            });
        });
}

void WebViewAccessible::tellPageFocus()
{
    // The view's keyboard goes to a part of the engine inside it.
    QWidget* view = QApplication::focusWidget();
    while (view && !qobject_cast<QWebEngineView*>(view))
        view = view->parentWidget();
    if (!view || !QAccessible::isActive())
        return;
    QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(view);
    while (focused && focused->focusChild() && focused->focusChild() != focused)
        focused = focused->focusChild();
    if (!focused || focused->object() == view)
        return;
    QAccessibleEvent event(focused, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

} // namespace Authentication
