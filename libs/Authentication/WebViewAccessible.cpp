#include <Authentication/WebViewAccessible.h>

#include <QWebEngineView>

namespace Authentication {

QAccessible::State WebViewAccessible::state() const
{
    QAccessible::State state = WrappedAccessible::state();
    state.focused = false;
    return state;
}

void WebViewAccessible::install()
{
    constexpr auto webViewFactory = &factory<WebViewAccessible, QWebEngineView>;
    QAccessible::removeFactory(webViewFactory);
    QAccessible::installFactory(webViewFactory);
}

} // namespace Authentication
