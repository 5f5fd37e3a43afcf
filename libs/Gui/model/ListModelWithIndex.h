#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace Gui {

/// The choices of a combo box or a group of radio buttons, and which of them is chosen. The index starts at -1,
/// for none. GUI thread only.
class ListModelWithIndex : public QObject
{
    Q_OBJECT
    // Known to the views by the properties that give one, never made by them.
    QML_ANONYMOUS
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)
    Q_PROPERTY(QStringList list READ list NOTIFY listChanged)
    Q_PROPERTY(QVariantList variantList READ variantList NOTIFY variantListChanged)

public:
    ListModelWithIndex() = default;
    explicit ListModelWithIndex(const QVariantList& items);

    int index() const { return m_index; }
    /// Ignores anything but -1 and the position of an item.
    void setIndex(int index);

    /// Invalid if no item is chosen.
    QVariant value() const { return m_items.value(m_index); }
    /// Chooses the first equal item, or none.
    void setValue(const QVariant& value);

    /// The items as texts.
    QStringList list() const;
    QVariantList variantList() const { return m_items; }
    /// An `index` out of range leaves the index as it was, except that an empty list resets it to -1.
    void setVariantList(const QVariantList& items, int index);

signals:
    void indexChanged(int prevIndex);
    void listChanged();
    void variantListChanged();
    void valueChanged();

private:
    int m_index = -1;
    QVariantList m_items;
};

} // namespace Gui
