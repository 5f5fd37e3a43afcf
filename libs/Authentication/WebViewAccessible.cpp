#include <Authentication/WebViewAccessible.h>

#include <QWebEngineView>

namespace Authentication {
namespace {

QAccessibleInterface* webViewFactory(const QString& className, QObject* object)
{
    // Qt asks again for each base class of the object; once, for its own class, is enough.
    if (!qobject_cast<QWebEngineView*>(object) || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    static bool asking = false;
    QAccessibleInterface* const engine = WebViewAccessible::madeBefore(object, asking);
    return engine ? new WebViewAccessible(object, engine) : nullptr;
}

} // namespace

QAccessible::State WebViewAccessible::state() const
{
    QAccessible::State state = WrappedAccessible::state();
    state.focused = false;
    return state;
}

void WebViewAccessible::install()
{
    QAccessible::removeFactory(&webViewFactory);
    QAccessible::installFactory(&webViewFactory);
}

} // namespace Authentication
