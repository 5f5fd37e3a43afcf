#pragma once

// What MetaTypeInit registers, and Analytics, which AppUtils' MetaTypeInit registers, stated once more for the type
// descriptions that qmllint reads: keep the two alike.

#include <Feedback/analytics/Analytics.h>
#include <Feedback/communication/Communication.h>
#include <Feedback/news/NewsCenter.h>
#include <Feedback/news/NewsContentAbstractItem.h>

#include <Base/qml/QmlForeign.h>

namespace Feedback::Types {

PELMORA_QML_SINGLETON(Feedback::Communication, Communication)
PELMORA_QML_SINGLETON(Feedback::NewsCenter, NewsCenter)
PELMORA_QML_UNCREATABLE(Feedback::NewsContentAbstractItem, NewsContentAbstractItem)
PELMORA_QML_SINGLETON(Feedback::Analytics, Analytics)

} // namespace Feedback::Types
