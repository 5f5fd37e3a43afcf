#include "FixedStackStandIn.h"

namespace views {

void FixedStackStandIn::setItems(MediaListStandIn* items)
{
    if (items == m_items)
        return;
    m_items = items;
    if (items)
        setItemsModel(*items);
    emit mediaListChanged();
    emit mediaCountChanged();
}

void FixedStackStandIn::fail(Error error)
{
    setError(error);
    emit errorSet();
}

void FixedStackStandIn::show()
{
    ++m_shows;
    emit shown();
}

} // namespace views
