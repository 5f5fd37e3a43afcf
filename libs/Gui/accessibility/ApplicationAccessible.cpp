#include <Gui/accessibility/ApplicationAccessible.h>

#include <QGuiApplication>
#include <QWindow>

namespace Gui {

namespace {

QAccessibleInterface* applicationFactory(const QString& className, QObject* object)
{
    // Qt asks again for each base class of the object; once, for its own class, is enough.
    if (object != qApp || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    return new ApplicationAccessible;
}

} // namespace

QList<QAccessibleInterface*> ApplicationAccessible::shownWindows()
{
    QList<QAccessibleInterface*> windows;
    for (QWindow* const window : QGuiApplication::topLevelWindows()) {
        // Menus and the like are read as parts of the window that opened them, as Qt does.
        if (!window->isVisible() || window->type() == Qt::Popup || window->type() == Qt::Desktop)
            continue;
        if (QAccessibleInterface* const root = window->accessibleRoot(); root && root->object())
            windows << root;
    }
    return windows;
}

int ApplicationAccessible::childCount() const
{
    return int(shownWindows().size());
}

int ApplicationAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return int(shownWindows().indexOf(const_cast<QAccessibleInterface*>(child)));
}

QAccessibleInterface* ApplicationAccessible::child(int index) const
{
    return shownWindows().value(index);
}

void installApplicationAccessible()
{
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    QAccessible::installFactory(&applicationFactory);
    // Qt keeps the interface that it made before in its register, where it is found before any factory is asked.
    if (QAccessibleInterface* const made = QAccessible::queryAccessibleInterface(qApp);
        made && !dynamic_cast<ApplicationAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace Gui
