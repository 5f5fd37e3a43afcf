/*
 * Turns each request into a signal or a counter that a test can observe, removing no watermark
 * itself.
 */
#include "WatermarkFreeStackStandIn.h"

namespace views {

void WatermarkFreeStackStandIn::fail(Error error)
{
    setError(error);
    emit errorSet();
}

void WatermarkFreeStackStandIn::show()
{
    ++m_shows;
    emit shown();
}

void WatermarkFreeStackStandIn::clear()
{
    // Null until a list is set, and again once that list is destroyed.
    if (m_items)
        QMetaObject::invokeMethod(m_items, "clear");
}

void WatermarkFreeStackStandIn::deleteWatermark(const QStringList& videos, const QString& source)
{
    // Videos "a" and "b" with source "menu" give "deleteWatermark a,b menu".
    emit recorded("deleteWatermark " + videos.join(",") + " " + source);
}

} // namespace views
