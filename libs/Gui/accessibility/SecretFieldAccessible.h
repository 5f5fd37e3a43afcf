#pragma once

#include <QAccessibleObject>

class QQuickItem;

namespace Gui::Qml {

/// What assistive technology sees of a text field that holds a secret (a Qt Quick text input whose echo mode is not
/// Normal): a password text with its name, never its text. Qt Quick's own interface would give the typed text to any
/// program on the accessibility bus, as the field's value and through its text, and would drop its name. Here the
/// value and the text are a dot for each character, as in a password line edit of Qt Widgets.
///
/// The name is the field's `accessibleName` property, "Password" if it has none. Made for every such field by
/// `secretFieldFactory`, also for one that is told to hold a secret after its interface was made; used on the GUI
/// thread.
class SecretFieldAccessible : public QAccessibleObject, public QAccessibleTextInterface
{
public:
    explicit SecretFieldAccessible(QQuickItem* field);

    /// Whether `object` is a field whose text is a secret.
    static bool holdsSecret(const QObject* object);

    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QWindow* window() const override;
    QRect rect() const override;
    QString text(QAccessible::Text type) const override;
    QAccessible::Role role() const override { return QAccessible::EditableText; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // The text interface, over the shown dots.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QQuickItem* field() const;
    QString shownText() const;
};

/// The factory of `SecretFieldAccessible`, to be asked before any other for a Qt Quick text input.
QAccessibleInterface* secretFieldFactory(const QString& className, QObject* object);

} // namespace Gui::Qml
