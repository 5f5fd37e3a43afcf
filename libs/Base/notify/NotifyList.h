#pragma once

#include <Base/notify/ListChangedSignalArgs.h>

#include <QObject>

namespace Base {

/// A list of shared objects that announces each change before and after it is made. A call that would change
/// nothing, or that names an index outside the list, does nothing and emits nothing. GUI thread only.
class NotifyList : public QObject
{
    Q_OBJECT

public:
    using Item = QSharedPointer<QObject>;
    using Items = QList<Item>;
    using const_iterator = Items::const_iterator;

    explicit NotifyList(QObject* parent = nullptr);

    int count() const { return static_cast<int>(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    /// Null for an index outside the list.
    Item at(int index) const { return m_items.value(index); }
    /// The first place of that very object at or after `from`, or -1.
    int indexOf(const Item& item, int from = 0) const { return indexOf(item.data(), from); }
    int indexOf(const QObject* item, int from = 0) const;

    /// A snapshot, which can be walked while the list changes.
    Items items() const { return m_items; }
    const_iterator begin() const { return m_items.cbegin(); }
    const_iterator end() const { return m_items.cend(); }

    void append(const Item& item);
    void append(const Items& items);
    void prepend(const Item& item);
    void prepend(const Items& items);
    void insert(int index, const Item& item);
    void removeAt(int index);
    /// Returns the position of the item that followed.
    const_iterator erase(const_iterator position);
    void replace(int index, const Item& item);
    /// Afterwards the item stands at `to`.
    void move(int from, int to);
    void swapItemsAt(int i, int j);
    void clear();

signals:
    void listChanged(Base::ListChangedSignalArgs args);
    void listAboutToBeChanged(Base::ListChangedSignalArgs args);

private:
    bool hasIndex(int index) const { return index >= 0 && index < count(); }
    void add(int index, const Items& items);
    template <typename Change>
    void announce(const ListChangedSignalArgs& args, Change change);

    Items m_items;
};

} // namespace Base
