#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace SubscriptionDownloader::StackSortModeNamespace {
Q_NAMESPACE
QML_NAMED_ELEMENT(StackSortMode)

/// The order of the stack list, in which pinned stacks always come first. The numbers are stored.
enum StackSortMode : int
{
    UserDefined = 0, ///< By visual index, whatever the sort order.
    ByDateAdded = 1,
    ByName = 2,
    ByItemCount = 3,
    ByLastUpdate = 4,
};
Q_ENUM_NS(StackSortMode)

} // namespace SubscriptionDownloader::StackSortModeNamespace
