#pragma once

#include <Base/notify/NotifyListModel.h>
#include <Gui/filter/SwitchFilter.h>

namespace Gui {

/// The object that a row of a `Base::NotifyListModel` carries, or null.
inline QObject* rowObject(const QModelIndex& index)
{
    return index.data(Base::NotifyListModel::ObjectRole).value<QObject*>();
}

inline bool holdsSwitchFilter(const QModelIndex& index)
{
    const auto* filter = qobject_cast<const Filter*>(rowObject(index));
    return filter && filter->type() == SwitchFilter::typeName;
}

} // namespace Gui
