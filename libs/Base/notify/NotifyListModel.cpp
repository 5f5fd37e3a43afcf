#include <Base/notify/NotifyListModel.h>

#include <Base/notify/ItemWatch.h>
#include <Base/notify/NotifyObject.h>

#include <QMetaProperty>

namespace Base {
namespace {

using Args = ListChangedSignalArgs;

constexpr int firstPropertyRole = NotifyListModel::ObjectRole + 1;
/// Each is a few connections to undo: some milliseconds' work in all.
constexpr qsizetype watchesReleasedPerTurn = 5000;

QMetaMethod reportSlot()
{
    static const QMetaObject& watch = ItemWatch::staticMetaObject;
    static const QMetaMethod slot = watch.method(watch.indexOfSlot("report()"));
    return slot;
}

int lastRow(int firstRow, const Args::Items& items)
{
    return firstRow + static_cast<int>(items.size()) - 1;
}

} // namespace

NotifyListModel::NotifyListModel(NotifyList* list, const QStringList& propertyNames, QObject* parent)
    : QAbstractListModel(parent),
      m_list(list),
      m_propertyNames(propertyNames),
      m_releasedWatches(watchesReleasedPerTurn)
{
    for (const auto& item : *list)
        connectObject(item.data());
    connect(list, &NotifyList::listAboutToBeChanged, this, &NotifyListModel::onListAboutToBeChanged);
    connect(list, &NotifyList::listChanged, this, &NotifyListModel::onListChanged);
}

NotifyListModel::~NotifyListModel() = default;

int NotifyListModel::rowCount(const QModelIndex& parent) const
{
    // A row has no rows below it.
    return m_list && !parent.isValid() ? m_list->count() : 0;
}

QModelIndex NotifyListModel::index(int row, int column, const QModelIndex& parent) const
{
    // A sort proxy asks for two indexes at each comparison, a million times in a sort of 100,000 rows; the base's
    // checks of the row and the column cost three virtual calls each time.
    if (row < 0 || column != 0 || parent.isValid() || !m_list || row >= m_list->count())
        return {};
    return createIndex(row, column);
}

QVariant NotifyListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};

    QObject* item = m_list->at(index.row()).data();
    if (role == ObjectRole)
        return QVariant::fromValue(item);

    const QString name = m_propertyNames.value(role - firstPropertyRole);
    return item && !name.isEmpty() ? item->property(name.toLatin1()) : QVariant();
}

Qt::ItemFlags NotifyListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? QAbstractItemModel::flags(index) : Qt::ItemIsEnabled;
}

QHash<int, QByteArray> NotifyListModel::roleNames() const
{
    QHash<int, QByteArray> names{{ObjectRole, "object"}};
    int role = firstPropertyRole;
    for (const QString& name : m_propertyNames)
        names.insert(role++, name.toLatin1());
    return names;
}

void NotifyListModel::refreshObject(QObject* object)
{
    refreshRow(rowOf(object));
}

void NotifyListModel::onListAboutToBeChanged(Args args)
{
    m_rows.reset();
    const int from = args.oldStartIndex();
    const int to = args.newStartIndex();
    switch (args.action()) {
    case Args::Add:
        return beginInsertRows({}, to, lastRow(to, args.newItems()));
    case Args::Remove:
        return beginRemoveRows({}, from, lastRow(from, args.oldItems()));
    case Args::Move:
        // A model names the row in front of which the item goes, counted before the move.
        beginMoveRows({}, from, lastRow(from, args.oldItems()), {}, from < to ? to + 1 : to);
        return;
    case Args::Reset:
        return beginResetModel();
    default:
        return;
    }
}

void NotifyListModel::onListChanged(Args args)
{
    m_rows.reset();
    switch (args.action()) {
    case Args::Add:
        endInsertRows();
        return updateWatchedItems(args);
    case Args::Replace:
        refreshRow(args.newStartIndex());
        return updateWatchedItems(args);
    case Args::Remove:
        endRemoveRows();
        return updateWatchedItems(args);
    case Args::Move:
        return endMoveRows();
    case Args::Swap:
        refreshRow(args.oldStartIndex());
        return refreshRow(args.newStartIndex());
    case Args::Reset:
        endResetModel();
        return releaseWatches(args);
    case Args::None:
        return;
    }
}

void NotifyListModel::notifyObjectPropertyChanged(PropertyChangedSignalArgs args)
{
    const auto property = static_cast<int>(m_propertyNames.indexOf(args.propertyName()));
    if (property >= 0)
        refreshRow(rowOf(args.sender()), {firstPropertyRole + property});
}

void NotifyListModel::updateWatchedItems(const Args& args)
{
    for (const auto& item : args.oldItems())
        disconnectObject(item.data());
    for (const auto& item : args.newItems())
        connectObject(item.data());
}

void NotifyListModel::releaseWatches(const Args& args)
{
    // A reset takes every item away, and with them the watches, which report rows that are gone meanwhile. They are
    // handed over whole: a walk of them all here held the window for a tenth of a second at 100,000 items.
    m_releasedWatches.release(std::exchange(m_watches, {}));
    for (const auto& item : args.oldItems())
        if (auto* notifier = qobject_cast<NotifyObject*>(item.data()))
            disconnect(notifier, &NotifyObject::propertyChanged, this, &NotifyListModel::notifyObjectPropertyChanged);
    for (const auto& item : args.newItems())
        connectObject(item.data());
}

void NotifyListModel::connectObject(QObject* object)
{
    if (!object || m_propertyNames.isEmpty())
        return;

    ItemWatch* watch = m_watches.emplace(object, std::make_unique<ItemWatch>(object, this))->second.get();
    if (auto* notifier = qobject_cast<NotifyObject*>(object)) {
        connect(notifier, &NotifyObject::propertyChanged, this, &NotifyListModel::notifyObjectPropertyChanged);
        connect(notifier, &NotifyObject::updateRequested, watch, &ItemWatch::report);
        return;
    }
    for (const QMetaMethod& signal : notifySignals(*object))
        connect(object, signal, watch, reportSlot());
}

void NotifyListModel::disconnectObject(QObject* object)
{
    if (!object || m_propertyNames.isEmpty())
        return;

    if (const auto watch = m_watches.find(object); watch != m_watches.end())
        m_watches.erase(watch);
    if (auto* notifier = qobject_cast<NotifyObject*>(object))
        disconnect(notifier, &NotifyObject::propertyChanged, this, &NotifyListModel::notifyObjectPropertyChanged);
}

QList<QMetaMethod> NotifyListModel::notifySignals(const QObject& object) const
{
    QList<QMetaMethod> found;
    const QMetaObject* type = object.metaObject();
    for (const QString& name : m_propertyNames) {
        const QMetaProperty property = type->property(type->indexOfProperty(name.toLatin1()));
        if (property.hasNotifySignal())
            found.append(property.notifySignal());
    }
    return found;
}

int NotifyListModel::rowOf(const QObject* object) const
{
    if (!m_list || !object)
        return -1;
    if (!m_rows) {
        m_rows.emplace();
        m_rows->reserve(m_list->count());
        // Backwards, so that an item that is in the list twice has the row of its first place.
        for (int row = m_list->count() - 1; row >= 0; --row)
            m_rows->insert(m_list->at(row).data(), row);
    }
    return m_rows->value(object, -1);
}

void NotifyListModel::refreshRow(int row, const QList<int>& roles)
{
    if (row >= 0)
        emit dataChanged(index(row), index(row), roles);
}

} // namespace Base
