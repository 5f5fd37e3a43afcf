/*
 * Keeps a list of shared objects and wraps each change to it in two signals with the same
 * arguments. The public methods check their indexes, describe the change in an `Args` and hand it
 * to `announce` with a lambda that makes it. The methods that put items in without replacing any
 * all go through `add`.
 */
#include <Base/notify/NotifyList.h>

#include <algorithm>

namespace Base {

using Args = ListChangedSignalArgs;

NotifyList::NotifyList(QObject* parent) : QObject(parent) {}

// The index was checked before the first signal, so a slot of `listAboutToBeChanged` must not
// change the list.
template <typename Change>
void NotifyList::announce(const Args& args, Change change)
{
    emit listAboutToBeChanged(args);
    change();
    emit listChanged(args);
}

int NotifyList::indexOf(const QObject* item, int from) const
{
    // Also covers an empty list and a `from` equal to the count.
    if (!hasIndex(from))
        return -1;
    const auto found = std::find_if(begin() + from, end(), [item](const Item& held) { return held.data() == item; });
    return found == end() ? -1 : static_cast<int>(found - begin());
}

void NotifyList::append(const Item& item)
{
    add(count(), {item});
}

void NotifyList::append(const Items& items)
{
    add(count(), items);
}

void NotifyList::prepend(const Item& item)
{
    add(0, {item});
}

void NotifyList::prepend(const Items& items)
{
    add(0, items);
}

void NotifyList::insert(int index, const Item& item)
{
    add(index, {item});
}

void NotifyList::add(int index, const Items& items)
{
    if (items.isEmpty() || index < 0 || index > count())
        return;
    // Empty places are made first and then filled: x and y added at 1 to [a, b] give [a, null,
    // null, b], then [a, x, y, b].
    announce(Args(this, Args::Add, index, items), [&, added = items] {
        m_items.insert(index, added.size(), Item());
        std::ranges::copy(added, m_items.begin() + index);
    });
}

void NotifyList::removeAt(int index)
{
    if (hasIndex(index))
        announce(Args(this, Args::Remove, -1, {}, index, {at(index)}), [&] { m_items.removeAt(index); });
}

NotifyList::const_iterator NotifyList::erase(const_iterator position)
{
    // Taken as an index because the removal can invalidate the iterator. Erasing the last item
    // returns `end()`, and so does passing `end()`, which removes nothing.
    const auto index = static_cast<int>(position - begin());
    removeAt(index);
    return hasIndex(index) ? begin() + index : end();
}

void NotifyList::replace(int index, const Item& item)
{
    if (hasIndex(index))
        announce(Args(this, Args::Replace, index, {item}, index, {at(index)}), [&, item] { m_items[index] = item; });
}

void NotifyList::move(int from, int to)
{
    if (from != to && hasIndex(from) && hasIndex(to))
        announce(Args(this, Args::Move, to, {at(from)}, from, {at(from)}), [&] { m_items.move(from, to); });
}

void NotifyList::swapItemsAt(int i, int j)
{
    // In [a, b, c], swapping 0 and 2 announces a as the new item at 2 and c as the old one at 0.
    if (i != j && hasIndex(i) && hasIndex(j))
        announce(Args(this, Args::Swap, j, {at(i)}, i, {at(j)}), [&] { m_items.swapItemsAt(i, j); });
}

void NotifyList::clear()
{
    if (!isEmpty())
        // Not `clear`, which gives a list that shares its items a new block as large as the old one.
        announce(Args(this, Args::Reset, -1, {}, -1, m_items), [&] { m_items = Items(); });
}

} // namespace Base
