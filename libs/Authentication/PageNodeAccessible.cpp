#include <Authentication/PageNodeAccessible.h>

#include <QHash>
#include <QWebEngineView>

namespace Authentication {

namespace {

/// The interface told for each of the engine's, by their ids in Qt's register. By id rather than by type: the engine
/// is built without the run-time type information that a cast would read from its interfaces.
class ToldNodes
{
public:
    QAccessibleInterface* find(QAccessible::Id node) const
    {
        const auto found = m_told.constFind(node);
        return found == m_told.cend() ? nullptr : QAccessible::accessibleInterface(*found);
    }

    /// The id of the engine's interface that the interface of id `told` is told for; 0 where it is none of those.
    QAccessible::Id nodeOf(QAccessible::Id told) const { return m_nodes.value(told); }

    void add(QAccessible::Id node, QAccessibleInterface* told)
    {
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(told);
        m_told.insert(node, id);
        m_nodes.insert(id, node);
        if (m_told.size() >= 2 * m_keptAtSweep)
            sweep();
    }

private:
    /// Lets the interfaces go whose objects the engine has deleted with their page; now and then, as a page that
    /// changes makes objects all the time.
    void sweep()
    {
        for (auto entry = m_told.begin(); entry != m_told.end();) {
            if (QAccessible::accessibleInterface(entry.key())) {
                ++entry;
                continue;
            }
            // Qt's register deletes every interface as the program ends, before this one.
            if (QAccessible::accessibleInterface(entry.value()))
                QAccessible::deleteAccessibleInterface(entry.value());
            m_nodes.remove(entry.value());
            entry = m_told.erase(entry);
        }
        m_keptAtSweep = std::max<qsizetype>(m_told.size(), minimumSweep);
    }

    static constexpr qsizetype minimumSweep = 256;
    QHash<QAccessible::Id, QAccessible::Id> m_told;
    QHash<QAccessible::Id, QAccessible::Id> m_nodes;
    qsizetype m_keptAtSweep = minimumSweep;
};

ToldNodes& toldNodes()
{
    static ToldNodes nodes;
    return nodes;
}

} // namespace

PageNodeAccessible::PageNodeAccessible(QAccessible::Id node, QWebEngineView* view) : m_node(node), m_view(view) {}

QAccessibleInterface* PageNodeAccessible::told(QAccessibleInterface* node, QWebEngineView* view)
{
    // The tree of the page ends at the view, whose interface is the program's already.
    if (!node || qobject_cast<QWidget*>(node->object()))
        return node;
    const QAccessible::Id id = QAccessible::uniqueId(node);
    if (toldNodes().nodeOf(id))
        return node;
    if (QAccessibleInterface* const found = toldNodes().find(id))
        return found;
    auto* const made = new PageNodeAccessible(id, view);
    toldNodes().add(id, made);
    return made;
}

const QAccessibleInterface* PageNodeAccessible::engineOf(const QAccessibleInterface* told)
{
    if (!told)
        return nullptr;
    const QAccessible::Id node = toldNodes().nodeOf(QAccessible::uniqueId(const_cast<QAccessibleInterface*>(told)));
    return node ? QAccessible::accessibleInterface(node) : told;
}

bool PageNodeAccessible::mayHaveFocus(const QWebEngineView* view)
{
    return view && view->isActiveWindow();
}

QAccessibleInterface* PageNodeAccessible::target() const
{
    // The engine's interface, null once the engine has deleted it.
    return QAccessible::accessibleInterface(m_node);
}

bool PageNodeAccessible::isValid() const
{
    const QAccessibleInterface* const engine = target();
    return m_view && engine && engine->isValid();
}

QObject* PageNodeAccessible::object() const
{
    // Not the engine's object of the node, under which Qt's register keeps the engine's own interface.
    return nullptr;
}

QAccessibleInterface* PageNodeAccessible::focusChild() const
{
    return mayHaveFocus(m_view) ? ForwardingAccessible::focusChild() : nullptr;
}

QAccessible::State PageNodeAccessible::state() const
{
    QAccessible::State state = ForwardingAccessible::state();
    state.focused = state.focused && mayHaveFocus(m_view);
    return state;
}

} // namespace Authentication
