#pragma once

// What MetaTypeInit registers, and Analytics, which AppUtils' MetaTypeInit registers, stated once more for the type
// descriptions that qmllint reads: keep the two alike.

#include <Feedback/analytics/Analytics.h>
#include <Feedback/communication/Communication.h>
#include <Feedback/news/NewsCenter.h>
#include <Feedback/news/NewsContentAbstractItem.h>

#include <QtQml/qqmlregistration.h>

namespace Feedback::Types {

struct CommunicationForeign
{
    Q_GADGET
    QML_FOREIGN(Feedback::Communication)
    QML_NAMED_ELEMENT(Communication)
    QML_SINGLETON
};

struct NewsCenterForeign
{
    Q_GADGET
    QML_FOREIGN(Feedback::NewsCenter)
    QML_NAMED_ELEMENT(NewsCenter)
    QML_SINGLETON
};

struct NewsContentAbstractItemForeign
{
    Q_GADGET
    QML_FOREIGN(Feedback::NewsContentAbstractItem)
    QML_NAMED_ELEMENT(NewsContentAbstractItem)
    QML_UNCREATABLE("")
};

struct AnalyticsForeign
{
    Q_GADGET
    QML_FOREIGN(Feedback::Analytics)
    QML_NAMED_ELEMENT(Analytics)
    QML_SINGLETON
};

} // namespace Feedback::Types
