/*
 * Answers for a secret text input from its item and its properties, read by name, without ever
 * reading the typed text. The factory either makes this interface or leaves the field to the other
 * factories and watches its echo mode, so that an interface made too early is dropped once the
 * field turns secret. Value, character count and text ranges all come from one masked string,
 * which keeps them consistent with each other. Selection and cursor calls go straight to the
 * field.
 */
#include <Gui/accessibility/SecretFieldAccessible.h>

#include <Gui/accessibility/KeyboardReach.h>

#include <QCoreApplication>
#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>

namespace Gui::Qml {

namespace {

// QQuickTextInput::EchoMode's Normal and NoEcho; the enumeration lives in a private header.
constexpr int normalEchoMode = 0;
constexpr int noEchoMode = 1;

/// Drops the interface that Qt Quick made for a field before it was told to hold a secret: QML sets the echo mode
/// after the field is made, and an interface asked for in between would stay.
class EchoModeWatch : public QObject
{
    Q_OBJECT

public:
    static EchoModeWatch& instance()
    {
        // The watch is a child of the application object, so the first call has to come after that
        // object is made.
        static auto* const watch = new EchoModeWatch(qApp);
        return *watch;
    }

    void watch(QObject* field)
    {
        const QMetaObject* const type = field->metaObject();
        const QMetaMethod changed = type->property(type->indexOfProperty("echoMode")).notifySignal();
        const QMetaMethod renew = metaObject()->method(metaObject()->indexOfSlot("renew()"));
        // The factory may be asked about the same field again; the unique connection keeps `renew`
        // to one call per change. That flag needs a real slot, not a lambda.
        connect(field, changed, this, renew, Qt::UniqueConnection);
    }

private slots:
    void renew()
    {
        QObject* const field = sender();
        // A change back to Normal stops here, and the field keeps the interface it has.
        if (!SecretFieldAccessible::holdsSecret(field))
            return;
        // The query makes an interface if there is none yet. With the field now secret,
        // `secretFieldFactory`, if asked first, makes the right kind and the cast below leaves it
        // alone. An older one of another kind is deleted, and the next query builds its
        // replacement.
        QAccessibleInterface* const made = QAccessible::queryAccessibleInterface(field);
        if (made && !dynamic_cast<SecretFieldAccessible*>(made))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }

private:
    using QObject::QObject;
};

} // namespace

QAccessibleInterface* secretFieldFactory(const QString&, QObject* object)
{
    if (!object || !object->inherits("QQuickTextInput"))
        return nullptr;
    if (!SecretFieldAccessible::holdsSecret(object)) {
        EchoModeWatch::instance().watch(object);
        // Null lets the factories installed earlier make the interface.
        return nullptr;
    }
    return new SecretFieldAccessible(static_cast<QQuickItem*>(object));
}

SecretFieldAccessible::SecretFieldAccessible(QQuickItem* field) : QAccessibleObject(field) {}

bool SecretFieldAccessible::holdsSecret(const QObject* object)
{
    if (!object || !object->inherits("QQuickTextInput"))
        return false;
    const QVariant echoMode = object->property("echoMode");
    // Every mode but Normal counts as secret, so 0 gives false and 1, 2 or 3 gives true.
    return echoMode.isValid() && echoMode.toInt() != normalEchoMode;
}

QQuickItem* SecretFieldAccessible::field() const
{
    return static_cast<QQuickItem*>(object());
}

QString SecretFieldAccessible::shownText() const
{
    // Not the field's own display text: while a field that shows what is typed is being edited, it is the secret.
    if (field()->property("echoMode").toInt() == noEchoMode)
        return {};
    const QString mask = field()->property("passwordCharacter").toString();
    // One mask character stands for each character of the field, so offsets into the mask match
    // offsets into the field: a length of 5 gives five dots. Only the first character of a longer
    // mask is used.
    return QString(field()->property("length").toInt(), mask.isEmpty() ? QChar(u'\u25CF') : mask.front());
}

QAccessibleInterface* SecretFieldAccessible::parent() const
{
    // The nearest ancestor that counts the field among its accessible children: items without an accessible role of
    // their own are skipped there as well.
    for (QQuickItem* ancestor = field()->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        if (field()->window() && ancestor == field()->window()->contentItem())
            break;
        QAccessibleInterface* const candidate = QAccessible::queryAccessibleInterface(ancestor);
        // Asking the candidate keeps both directions of the tree in agreement: whoever is given as
        // the parent also lists this field as a child.
        if (candidate && candidate->indexOfChild(this) >= 0)
            return candidate;
    }
    // Reached at the window's content item or when no ancestor lists the field; the window then
    // serves as the parent.
    return QAccessible::queryAccessibleInterface(field()->window());
}

QWindow* SecretFieldAccessible::window() const
{
    return field()->window();
}

QRect SecretFieldAccessible::rect() const
{
    const QQuickWindow* const window = field()->window();
    if (!window)
        return {};
    // Mapping the whole rectangle, not just its corner, takes the scaling of the items around it
    // into the size. A field of 200 by 30 at (40, 100) in a window whose content starts at (300,
    // 200) on the screen gives (340, 300) and 200 by 30.
    const QRectF scene = field()->mapRectToScene(QRectF(0, 0, field()->width(), field()->height()));
    return {window->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize()};
}

QString SecretFieldAccessible::text(QAccessible::Text type) const
{
    switch (type) {
    case QAccessible::Name: {
        const QString name = field()->property("accessibleName").toString();
        return name.isEmpty() ? QCoreApplication::translate("Gui::Qml::SecretFieldAccessible", "Password") : name;
    }
    case QAccessible::Value:
        return shownText();
    default:
        return {};
    }
}

QAccessible::State SecretFieldAccessible::state() const
{
    QAccessible::State state;
    state.focusable = true;
    state.focused = field()->hasActiveFocus();
    state.passwordEdit = true;
    state.editable = !field()->property("readOnly").toBool();
    state.readOnly = !state.editable;
    state.disabled = !field()->isEnabled();
    state.invisible = !field()->isVisible();
    // This comes last because it reads the disabled and invisible flags set above, and takes back
    // the focusable flag set at the start where either holds.
    return withinKeyboardReach(state);
}

void* SecretFieldAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return nullptr;
}

void SecretFieldAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // The field has at most one selection, so any index but 0, or no selection at all, leaves both
    // offsets at 0.
    if (selectionIndex == 0 && selectionCount() == 1) {
        *startOffset = field()->property("selectionStart").toInt();
        *endOffset = field()->property("selectionEnd").toInt();
    }
}

int SecretFieldAccessible::selectionCount() const
{
    return field()->property("selectionStart") != field()->property("selectionEnd") ? 1 : 0;
}

void SecretFieldAccessible::addSelection(int startOffset, int endOffset)
{
    // With only one selection possible, adding one replaces the one before.
    setSelection(0, startOffset, endOffset);
}

void SecretFieldAccessible::removeSelection(int)
{
    QMetaObject::invokeMethod(field(), "deselect");
}

void SecretFieldAccessible::setSelection(int, int startOffset, int endOffset)
{
    QMetaObject::invokeMethod(field(), "select", Q_ARG(int, startOffset), Q_ARG(int, endOffset));
}

int SecretFieldAccessible::cursorPosition() const
{
    return field()->property("cursorPosition").toInt();
}

void SecretFieldAccessible::setCursorPosition(int position)
{
    field()->setProperty("cursorPosition", position);
}

QString SecretFieldAccessible::text(int startOffset, int endOffset) const
{
    // The end offset is exclusive: 1 to 3 gives the two characters at 1 and 2, as mask characters.
    return shownText().mid(startOffset, endOffset - startOffset);
}

int SecretFieldAccessible::characterCount() const
{
    return static_cast<int>(shownText().size());
}

QString SecretFieldAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    // No attributes are reported, and the range is empty, starting and ending at the offset asked
    // for.
    return {};
}

} // namespace Gui::Qml

#include "SecretFieldAccessible.moc"
