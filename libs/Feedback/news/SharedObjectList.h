#pragma once

#include <QQmlListProperty>

#include <memory>
#include <vector>

namespace Feedback {

/// A list for the views over the objects that `items` shares, which they read and never change. `owner` holds
/// `items`, and the list lasts no longer than it.
template <typename T>
QQmlListProperty<T> sharedObjectList(QObject* owner, const std::vector<std::shared_ptr<T>>& items)
{
    using Items = std::vector<std::shared_ptr<T>>;
    using List = QQmlListProperty<T>;
    // The views only read the list, so its data may point at the constant items.
    return List(
        owner, const_cast<Items*>(&items),
        [](List* list) { return qsizetype(static_cast<const Items*>(list->data)->size()); },
        [](List* list, qsizetype index) { return (*static_cast<const Items*>(list->data))[size_t(index)].get(); });
}

} // namespace Feedback
