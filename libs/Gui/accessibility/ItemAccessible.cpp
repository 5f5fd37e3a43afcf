#include <Gui/accessibility/ItemAccessible.h>

#include <Gui/accessibility/ApplicationAccessible.h>
#include <Gui/accessibility/CurrentEntry.h>
#include <Gui/accessibility/KeyboardReach.h>
#include <Gui/accessibility/LabelAccessible.h>
#include <Gui/accessibility/SecretFieldAccessible.h>
#include <Gui/accessibility/WidgetAccessible.h>

#include <Gui/qml/Mnemonics.h>

#include <QCoreApplication>
#include <QEvent>
#include <QKeySequence>
#include <QQuickItem>
#include <QQuickWindow>

namespace Gui::Qml {

namespace {

constexpr char errorTextProperty[] = "errorText";
constexpr char roleProperty[] = "accessibleRole";
constexpr char shortcutProperty[] = "shortcutText";
constexpr char titleProperty[] = "title";

/// `shortcut`, such as "Shift+Ctrl+O", as the desktop's screen readers read an accelerator: "<Shift><Control>o".
QString acceleratorOf(const QString& shortcut)
{
    const QKeySequence sequence = QKeySequence::fromString(shortcut, QKeySequence::PortableText);
    if (sequence.isEmpty())
        return {};
    const QKeyCombination keys = sequence[0];
    QString accelerator;
    for (const auto& [modifier, name] :
         {std::pair{Qt::ShiftModifier, "<Shift>"}, std::pair{Qt::ControlModifier, "<Control>"},
          std::pair{Qt::AltModifier, "<Alt>"}, std::pair{Qt::MetaModifier, "<Super>"}})
        if (keys.keyboardModifiers() & modifier)
            accelerator += name;
    const QString key = QKeySequence(keys.key()).toString(QKeySequence::PortableText);
    return accelerator + (key.size() == 1 ? key.toLower() : key);
}

/// `text` without the marks that keep a part of it apart in its own direction (U+2066 to U+2069): a screen reader
/// reads them out, or stumbles over them.
QString withoutIsolates(QString text)
{
    text.removeIf([](QChar character) { return character >= QChar(0x2066) && character <= QChar(0x2069); });
    return text;
}

/// Tells assistive technology that `item` has been greyed or enabled, which changes whether it may be focused too.
void tellEnabledChange(QQuickItem* item)
{
    QAccessible::State changed;
    changed.disabled = true;
    changed.focusable = true;
    QAccessibleStateChangeEvent event(item, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace

ItemAccessible::ItemAccessible(QQuickItem* item, QAccessibleInterface* quick)
    : WrappedAccessible(item, quick),
      m_item(item),
      m_enabledWatch(QObject::connect(item, &QQuickItem::enabledChanged, item, [item] { tellEnabledChange(item); }))
{}

ItemAccessible::~ItemAccessible()
{
    QObject::disconnect(m_enabledWatch);
}

QString ItemAccessible::text(QAccessible::Text type) const
{
    // The marks order what is drawn; read out, they are noise.
    return withoutIsolates(markedText(type));
}

QString ItemAccessible::markedText(QAccessible::Text type) const
{
    if (type == QAccessible::Name)
        return name();
    // Qt Quick's text field sets its placeholder as its description as assistive technology comes, over an error
    // that its view already shows.
    if (type == QAccessible::Description && m_item) {
        if (const QString error = m_item->property(errorTextProperty).toString(); !error.isEmpty())
            return error;
    }
    return inner()->text(type);
}

QString ItemAccessible::name() const
{
    const QString name = inner()->text(QAccessible::Name);
    if (!name.isEmpty() || !m_item)
        return name;
    // The item of a pop-up, such as a menu, is named by the pop-up's title, without the mark of its access key.
    const QObject* const popup = m_item->parent();
    if (m_item->inherits("QQuickPopupItem") && popup)
        return Mnemonics::plainText(popup->property(titleProperty).toString());
    return name;
}

QAccessible::Role ItemAccessible::role() const
{
    // Qt Quick's controls put their own role in the place of the one that the view sets.
    if (m_item) {
        if (const QVariant role = m_item->property(roleProperty); role.isValid())
            return QAccessible::Role(role.toInt());
    }
    return inner()->role();
}

QAccessible::State ItemAccessible::state() const
{
    QAccessible::State state = inner()->state();
    if (!m_item)
        return state;
    const QAccessible::Role role = this->role();
    // Qt Quick calls every text focusable.
    if (role == QAccessible::StaticText && !reachedByKeyboard())
        state.focusable = false;
    // Qt Quick tells a check of a button only, not of an entry such as a radio entry of a menu.
    if (const QVariant checkable = m_item->property("checkable"); checkable.toBool()) {
        state.checkable = true;
        state.checked = m_item->property("checked").toBool();
    }
    // Qt Quick gives the keyboard's focus to every focus scope around the item that has it, too.
    state.focused = hasKeyboard();
    // The tab of the shown page, which Qt Quick calls checked, is the selected one of its list to screen readers.
    if (role == QAccessible::PageTab) {
        state.selectable = true;
        state.selected = m_item->property("checked").toBool();
        state.checkable = state.checked = false;
    }
    // A pop-up of no size, such as a layer that waits for its notices, draws nothing.
    if (m_item->inherits("QQuickPopupItem") && (m_item->width() <= 0 || m_item->height() <= 0))
        state.invisible = true;
    if (!m_item->isEnabled())
        state.disabled = true;
    return withinKeyboardReach(state);
}

bool ItemAccessible::hasKeyboard() const
{
    const QQuickItem* const focused = m_item->window() ? m_item->window()->activeFocusItem() : nullptr;
    // Where Up and Down move the current entry of a list while the keys go to a field, the entry stands for the
    // field, as the reader was told.
    if (const QQuickItem* const entry = entryStandingFor(focused))
        return entry == m_item;
    if (focused == m_item)
        return true;
    // A pop-up whose content itself holds the keyboard, such as a menu with no entry current, is where the keyboard
    // is, as long as its content is no object of the tree: a content that is one, such as the news viewer's, is
    // focused itself.
    if (!focused || focused->parentItem() != m_item || !m_item->inherits("QQuickPopupItem"))
        return false;
    QAccessibleInterface* const content = QAccessible::queryAccessibleInterface(const_cast<QQuickItem*>(focused));
    return !content || inner()->indexOfChild(content) < 0;
}

const QQuickItem* ItemAccessible::entryStandingFor(const QQuickItem* keyboard)
{
    QQuickItem* const entry = CurrentEntry::toldFor(keyboard);
    if (!entry || !entry->isVisible())
        return nullptr;
    // Its own state as Qt Quick gives it: the state that this class gives asks which entry stands for the keyboard.
    const auto* const told = dynamic_cast<const ItemAccessible*>(QAccessible::queryAccessibleInterface(entry));
    if (!told)
        return nullptr;
    const QAccessible::State state = told->inner()->state();
    return !state.selectable || state.selected ? entry : nullptr;
}

bool ItemAccessible::reachedByKeyboard() const
{
    return m_item->activeFocusOnTab() || m_item->hasActiveFocus();
}

void* ItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return quickActions() ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    // Qt Quick's interface gives its text and value parts itself.
    return inner()->interface_cast(type);
}

QAccessibleActionInterface* ItemAccessible::quickActions() const
{
    return inner()->actionInterface();
}

QStringList ItemAccessible::actionNames() const
{
    QStringList names = quickActions()->actionNames();
    if (!state().focusable)
        names.removeAll(setFocusAction());
    return names;
}

void ItemAccessible::doAction(const QString& actionName)
{
    if (actionNames().contains(actionName))
        quickActions()->doAction(actionName);
}

QStringList ItemAccessible::keyBindingsForAction(const QString& actionName) const
{
    // The desktop reads an access key, the path of access keys to the entry, and the accelerator, in this order, as
    // the binding of the first action.
    if (m_item && actionName == actionNames().value(0)) {
        if (const QString accelerator = acceleratorOf(m_item->property(shortcutProperty).toString());
            !accelerator.isEmpty())
            return {QString(), QString(), accelerator};
    }
    return quickActions()->keyBindingsForAction(actionName);
}

QAccessibleInterface* itemAccessibleFactory(const QString& className, QObject* object)
{
    return WrappedAccessible::factory<ItemAccessible, QQuickItem>(className, object);
}

namespace {

/// The factory installed last is asked first: a secret field's, then every item's, then Qt Quick's. The widgets'
/// labels' comes after the application object's, which installs Qt's factory of the widgets' interfaces, and every
/// widget's after that, over the labels'.
void installInOrder()
{
    for (auto* const factory : {&itemAccessibleFactory, &secretFieldFactory}) {
        QAccessible::removeFactory(factory);
        QAccessible::installFactory(factory);
    }
    LabelAccessible::install();
    WidgetAccessible::install();
}

/// Puts the factories after the widgets' and Qt Quick's. The widgets' comes with the application object, after the
/// routines that it runs first, where the program's are installed, and Qt Quick's with the first Qt Quick window, which
/// a run of the installer never shows. So they are put in order again at the first event of a widget, before any
/// widget is told, as a window built before it is shown tells its buttons as they change, and as the first Qt Quick
/// window shows; the watch then ends.
class FactoryOrder : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched->isWidgetType() && !std::exchange(m_orderedForWidgets, true))
            installInOrder();
        if (event->type() == QEvent::Show && watched->inherits("QQuickWindow")) {
            installInOrder();
            deleteLater();
            qApp->removeEventFilter(this);
        }
        return false;
    }

private:
    bool m_orderedForWidgets = false;
};

} // namespace

void installAccessibleInterfaces()
{
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    installApplicationAccessible();
    installInOrder();
    qApp->installEventFilter(new FactoryOrder(qApp));
}

} // namespace Gui::Qml
