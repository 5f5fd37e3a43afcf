#include <Authentication/WebViewAccessible.h>

#include <QWebEngineView>

namespace Authentication {
namespace {

QAccessibleInterface* webViewFactory(const QString& className, QObject* object)
{
    // Qt asks again for each base class of the object; once, for its own class, is enough.
    auto* const view = qobject_cast<QWebEngineView*>(object);
    if (!view || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    // Qt has no call that asks only the factories after this one: the inner question asks them all, with this one
    // stepping aside. It registers the engine's interface for the view, and the one made here takes the view's
    // place in the register, so that the tree and its events lead to it.
    static bool asking = false;
    if (asking)
        return nullptr;
    asking = true;
    QAccessibleInterface* const engine = QAccessible::queryAccessibleInterface(object);
    asking = false;
    if (!engine)
        return nullptr;
    return new WebViewAccessible(view, engine, QAccessible::uniqueId(engine));
}

} // namespace

WebViewAccessible::WebViewAccessible(QWebEngineView* view, QAccessibleInterface* engine, QAccessible::Id id)
    : m_view(view), m_engine(engine), m_engineId(id)
{}

WebViewAccessible::~WebViewAccessible()
{
    // By its id: where Qt's register goes first, as the program ends, the engine's interface is gone already.
    QAccessible::deleteAccessibleInterface(m_engineId);
}

bool WebViewAccessible::isValid() const
{
    return m_view && m_engine->isValid();
}

QObject* WebViewAccessible::object() const
{
    return m_view;
}

QWindow* WebViewAccessible::window() const
{
    return m_engine->window();
}

QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
WebViewAccessible::relations(QAccessible::Relation match) const
{
    return m_engine->relations(match);
}

QAccessibleInterface* WebViewAccessible::focusChild() const
{
    return m_engine->focusChild();
}

QAccessibleInterface* WebViewAccessible::childAt(int x, int y) const
{
    return m_engine->childAt(x, y);
}

QAccessibleInterface* WebViewAccessible::parent() const
{
    return m_engine->parent();
}

QAccessibleInterface* WebViewAccessible::child(int index) const
{
    return m_engine->child(index);
}

int WebViewAccessible::childCount() const
{
    return m_engine->childCount();
}

int WebViewAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return m_engine->indexOfChild(child);
}

QString WebViewAccessible::text(QAccessible::Text type) const
{
    return m_engine->text(type);
}

void WebViewAccessible::setText(QAccessible::Text type, const QString& text)
{
    m_engine->setText(type, text);
}

QRect WebViewAccessible::rect() const
{
    return m_engine->rect();
}

QAccessible::Role WebViewAccessible::role() const
{
    return m_engine->role();
}

QAccessible::State WebViewAccessible::state() const
{
    QAccessible::State state = m_engine->state();
    state.focused = false;
    return state;
}

void* WebViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return m_engine->interface_cast(type);
}

void WebViewAccessible::install()
{
    QAccessible::removeFactory(&webViewFactory);
    QAccessible::installFactory(&webViewFactory);
}

} // namespace Authentication
