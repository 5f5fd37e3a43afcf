#pragma once

#include <Base/core/ReleaseInParts.h>
#include <Base/notify/NotifyList.h>
#include <Base/notify/PropertyChangedSignalArgs.h>

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <unordered_map>

namespace Base {

class ItemWatch;

/// Shows a `NotifyList`, which it does not own, to views. The role "object" is the item itself; each of
/// `propertyNames` is a further role, and a change of such a property refreshes the item's row. With no
/// names, no item is watched. A reset lets go of the watches of the items that went a part at a time, over the next
/// turns of the event loop. GUI thread only.
class NotifyListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cant'create Base::NotifyListModel!")

public:
    enum Role
    {
        ObjectRole = Qt::UserRole + 1 ///< The roles of the properties follow, in their order.
    };
    Q_ENUM(Role)

    explicit NotifyListModel(NotifyList* list, const QStringList& propertyNames = {}, QObject* parent = nullptr);
    ~NotifyListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// Null once the list has been destroyed; the model is empty from then on.
    NotifyList* list() const { return m_list; }
    QStringList propertyNames() const { return m_propertyNames; }

    /// Tells the views that every role of the object's row may have changed.
    void refreshObject(QObject* object);
    /// The object's first row, or -1. Looked up, not searched for, once the rows have been found after a change of
    /// the list.
    int rowOf(const QObject* object) const;

protected slots:
    void onListChanged(Base::ListChangedSignalArgs args);
    void onListAboutToBeChanged(Base::ListChangedSignalArgs args);
    void notifyObjectPropertyChanged(Base::PropertyChangedSignalArgs args);

private:
    void connectObject(QObject* object);
    void disconnectObject(QObject* object);
    void updateWatchedItems(const ListChangedSignalArgs& args);
    void releaseWatches(const ListChangedSignalArgs& args);
    QList<QMetaMethod> notifySignals(const QObject& object) const;
    void refreshRow(int row, const QList<int>& roles = {});

    QPointer<NotifyList> m_list;
    QStringList m_propertyNames;
    /// One for each place of a watched item in the list.
    std::unordered_multimap<const QObject*, std::unique_ptr<ItemWatch>> m_watches;
    /// The watches of the items that a reset took away.
    ReleaseInParts m_releasedWatches;
    /// The row of each item, made when first asked for after a change of the list. A search of the list for each
    /// changed item would make a change of all items cost time in the square of their number.
    mutable std::optional<QHash<const QObject*, int>> m_rows;
};

} // namespace Base
