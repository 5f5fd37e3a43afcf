#pragma once

#include <Gui/accessibility/WrappedAccessible.h>

#include <QAccessibleInterface>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>

namespace Gui::Qml {

/// What assistive technology sees of a Qt Quick item: the interface that Qt Quick makes for it, with the states that
/// Qt Quick 6.4 leaves out. An item that is not enabled, by itself or through an item it lies in, is disabled; a change
/// of that is told as a change of state. A pop-up of no size is not shown, as it draws nothing. Whether the keyboard
/// reaches an item follows `withinKeyboardReach`. A text is not focusable unless the keyboard can reach it, and offers
/// no action to focus it. The tab of the shown page is selected rather than checked. Only the item that has the
/// keyboard is focused, not the focus scopes around it, or else the current entry of a list that stands for it
/// (`CurrentEntry`); a pop-up whose own content has it while that content is no object of the tree, such as a menu
/// with no entry current, is focused itself. No name, description or value holds marks of text direction, which order
/// what is drawn. An item whose `errorText` property is not empty, such as a text
/// field or a stack whose view shows what is wrong with it, has that as its description: a view gives it only while it
/// shows it, and an error that it does not show is no `errorText`. An item with an `accessibleRole` property has that
/// role: Qt Quick's controls replace the one that the view sets with their own, such as a menu bar for each title of a
/// menu bar. An item with a `shortcutText` property, an entry of a menu, has that shortcut as the key binding of its
/// first action. The item of a pop-up that has no name takes its pop-up's `title`, without the mark of its access key.
///
/// Each item has one: `itemAccessibleFactory` makes it over Qt Quick's own interface, to which it leaves everything
/// else. Used on the GUI thread.
class ItemAccessible : public WrappedAccessible, public QAccessibleActionInterface
{
public:
    /// `quick` is the interface that Qt Quick made for `item`.
    ItemAccessible(QQuickItem* item, QAccessibleInterface* quick);
    ~ItemAccessible() override;

    QString text(QAccessible::Text type) const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // The actions of Qt Quick's interface, but for focusing where the keyboard cannot reach the item.
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QString markedText(QAccessible::Text type) const;
    QString name() const;
    bool hasKeyboard() const;
    /// The current entry of a list that stands for `keyboard`, the item with the keyboard, as `CurrentEntry` told it;
    /// null where none does.
    static const QQuickItem* entryStandingFor(const QQuickItem* keyboard);
    bool reachedByKeyboard() const;
    QAccessibleActionInterface* quickActions() const;

    const QPointer<QQuickItem> m_item;
    const QMetaObject::Connection m_enabledWatch;
};

/// The factory of `ItemAccessible`: asks the factories that are installed before it for the item's interface, and
/// makes one over it. Install it after Qt Quick's, which the first Qt Quick window installs.
QAccessibleInterface* itemAccessibleFactory(const QString& className, QObject* object);

/// Makes every Qt Quick item use `ItemAccessible`, every field that holds a secret `SecretFieldAccessible`, every label
/// of the widgets `LabelAccessible`, and the application `ApplicationAccessible`. Safe to call more than once.
void installAccessibleInterfaces();

} // namespace Gui::Qml
