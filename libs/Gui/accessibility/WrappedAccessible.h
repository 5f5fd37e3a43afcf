#pragma once

#include <Gui/accessibility/ForwardingAccessible.h>

#include <QPointer>

namespace Gui {

/// An interface over the one that Qt, or a module such as Qt Quick or the web engine, made for an object: it owns
/// that one and hands it every call, and a subclass changes only what it must. Its factory makes the inner one with
/// `madeBefore`, and returns the wrapper, which then takes the object's place in Qt's register, so that the tree and
/// its events lead to it. Its state is the inner one's as far as the keyboard reaches the object
/// (`withinKeyboardReach`). Used on the GUI thread.
class WrappedAccessible : public ForwardingAccessible
{
public:
    /// `inner` is the interface made for `object`, and stays in Qt's register of interfaces under its own id.
    WrappedAccessible(QObject* object, QAccessibleInterface* inner);
    ~WrappedAccessible() override;

    bool isValid() const override;
    QAccessible::State state() const override;
    QObject* object() const override;

    /// For a factory: the interface that the factories installed before it make for `object`, registered by Qt for
    /// the object; null where none makes one. Qt has no call that asks only those: this asks them all, and the
    /// factory steps aside while its own `asking` is set.
    static QAccessibleInterface* madeBefore(QObject* object, bool& asking);

    /// The factory of `Wrapper`, made as `Wrapper(Object*, QAccessibleInterface*)`, over the interface that the
    /// factories installed before it make for each object of the class `Object`. Install it after those.
    template <typename Wrapper, typename Object>
    static QAccessibleInterface* factory(const QString& className, QObject* object);

    /// Puts the factory of `Wrapper` over `Object` first, where the factory installed last is asked first. Safe to call
    /// more than once: it is then moved in front again.
    template <typename Wrapper, typename Object>
    static void installFirst();

protected:
    QAccessibleInterface* inner() const { return m_inner; }
    QAccessibleInterface* target() const override { return m_inner; }

private:
    const QPointer<QObject> m_object;
    QAccessibleInterface* const m_inner;
    const QAccessible::Id m_innerId;
};

template <typename Wrapper, typename Object>
QAccessibleInterface* WrappedAccessible::factory(const QString& className, QObject* object)
{
    // Qt asks again for each base class of the object; once, for its own class, is enough.
    auto* const typed = qobject_cast<Object*>(object);
    if (!typed || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    static bool asking = false;
    QAccessibleInterface* const made = madeBefore(object, asking);
    return made ? new Wrapper(typed, made) : nullptr;
}

template <typename Wrapper, typename Object>
void WrappedAccessible::installFirst()
{
    constexpr auto made = &factory<Wrapper, Object>;
    QAccessible::removeFactory(made);
    QAccessible::installFactory(made);
}

} // namespace Gui
