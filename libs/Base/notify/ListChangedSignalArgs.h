#pragma once

#include <Base/notify/SignalArgs.h>

#include <QList>
#include <QSharedPointer>

namespace Base {

/// Describes one change of a `NotifyList`, and keeps the items that it names alive.
class ListChangedSignalArgs : public SignalArgs
{
public:
    using Items = QList<QSharedPointer<QObject>>;

    enum Action : int
    {
        None,
        Add,     ///< The new items stand at the new index.
        Replace, ///< The new item takes the place of the old one.
        Remove,  ///< The old item leaves the old index.
        Move,    ///< One item, both new and old, goes from the old index to the new one.
        Swap,    ///< The new item goes to the new index and the old item to the old one.
        Reset    ///< The old items are all that the list held.
    };

    explicit ListChangedSignalArgs(QObject* sender = nullptr, Action action = None, int newStartIndex = -1,
                                   Items newItems = {}, int oldStartIndex = -1, Items oldItems = {})
        : SignalArgs(sender),
          m_action(action),
          m_newStartIndex(newStartIndex),
          m_oldStartIndex(oldStartIndex),
          m_newItems(std::move(newItems)),
          m_oldItems(std::move(oldItems))
    {}

    Action action() const { return m_action; }
    /// -1 if the change puts nothing in.
    int newStartIndex() const { return m_newStartIndex; }
    /// -1 if the change takes nothing out, or everything.
    int oldStartIndex() const { return m_oldStartIndex; }
    Items newItems() const { return m_newItems; }
    Items oldItems() const { return m_oldItems; }

private:
    Action m_action;
    int m_newStartIndex;
    int m_oldStartIndex;
    Items m_newItems;
    Items m_oldItems;
};

} // namespace Base

Q_DECLARE_METATYPE(Base::ListChangedSignalArgs)
Q_DECLARE_METATYPE(Base::ListChangedSignalArgs::Action)
