/*
 * Holds the items and the chosen position; every later change of the index goes through setIndex
 * and its range check.
 */
#include <Gui/model/ListModelWithIndex.h>

namespace Gui {

ListModelWithIndex::ListModelWithIndex(const QVariantList& items) : m_items(items) {}

void ListModelWithIndex::setIndex(int index)
{
    if (index == m_index || index < -1 || index >= m_items.size())
        return;
    const int previous = std::exchange(m_index, index);
    emit indexChanged(previous);
    emit valueChanged();
}

void ListModelWithIndex::setValue(const QVariant& value)
{
    // A value that is not found gives -1, which clears the choice.
    setIndex(static_cast<int>(m_items.indexOf(value)));
}

QStringList ListModelWithIndex::list() const
{
    QStringList texts;
    for (const QVariant& item : m_items)
        texts << item.toString();
    return texts;
}

void ListModelWithIndex::setVariantList(const QVariantList& items, int index)
{
    const QVariant previous = value();
    m_items = items;
    emit listChanged();
    emit variantListChanged();
    setIndex(m_items.isEmpty() ? -1 : index);
    // Covers an index that stays while its item changes: with index 1, going from a, b to a, c. If
    // the index moved too, valueChanged may be emitted twice.
    if (value() != previous)
        emit valueChanged();
}

} // namespace Gui
