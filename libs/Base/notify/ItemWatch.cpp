/*
 * Turns a signal without arguments into a model refresh that names the item.
 */
#include <Base/notify/ItemWatch.h>

#include <Base/notify/NotifyListModel.h>

namespace Base {

ItemWatch::ItemWatch(QObject* item, NotifyListModel* model) : m_item(item), m_model(model) {}

void ItemWatch::report()
{
    m_model->refreshObject(m_item);
}

} // namespace Base
