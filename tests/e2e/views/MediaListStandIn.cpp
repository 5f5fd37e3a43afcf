#include "MediaListStandIn.h"

namespace views {

MediaListStandIn::MediaListStandIn()
{
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(this, signal, this, &MediaListStandIn::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &MediaListStandIn::countChanged);
}

} // namespace views
