#pragma once

#include <QAccessibleInterface>

namespace Gui {

/// An interface that hands every call to another, its target, which a subclass names: one that it owns, or one that it
/// looks up each time. The interfaces that the target hands out go through `told`, and those handed to it through
/// `inward`, so that a subclass may stand interfaces of its own before those of the target's tree. Once the target has
/// gone, each call answers as for no object. Whether it is valid and which object it stands for are the subclass's to
/// say. Used on the GUI thread.
class ForwardingAccessible : public QAccessibleInterface
{
public:
    QWindow* window() const override;
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QColor foregroundColor() const override;
    QColor backgroundColor() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

protected:
    /// Where the calls go; null once it has gone.
    virtual QAccessibleInterface* target() const = 0;
    /// What is told for `handedOut`, an interface that the target handed out.
    virtual QAccessibleInterface* told(QAccessibleInterface* handedOut) const { return handedOut; }
    /// The target's own interface for `handedIn`, one that is handed to it; null where it has none.
    virtual const QAccessibleInterface* inward(const QAccessibleInterface* handedIn) const { return handedIn; }
};

} // namespace Gui
