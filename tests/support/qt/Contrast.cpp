/*
 * Measures how colours stand out in a window grab: drawnRect gives an item's pixels, and inkIn
 * searches such a rectangle with contrast as its measure.
 */
#include "Contrast.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace support {

double contrast(const QColor& one, const QColor& other)
{
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
    };
    const double first = luminance(one);
    const double second = luminance(other);
    // Black and white give 1.05 / 0.05 = 21, in either order; equal colours give 1.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor inkIn(const QImage& shot, const QRect& rect, const QColor& ground)
{
    // The ground against itself has the lowest contrast, 1, so an empty or plain rectangle returns
    // the ground.
    QColor ink = ground;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (contrast(shot.pixelColor(x, y), ground) > contrast(ink, ground))
                ink = shot.pixelColor(x, y);
    return ink;
}

QRect drawnRect(const QQuickItem& item)
{
    const qreal scale = item.window()->devicePixelRatio();
    return QRectF(item.mapRectToScene(item.boundingRect()).topLeft() * scale, item.size() * scale).toRect();
}

} // namespace support
