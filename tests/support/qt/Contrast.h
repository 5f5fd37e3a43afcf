#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

class QQuickItem;

namespace support {

/// The contrast of two colours as the web's accessibility guidelines measure it, from 1 to 21.
double contrast(const QColor& one, const QColor& other);

/// The colour in `rect` of `shot` that stands out most from `ground`: the one a picture or a text is drawn in, past
/// the edges where smoothing blends it into the ground.
QColor inkIn(const QImage& shot, const QRect& rect, const QColor& ground);

/// Where `item` is drawn in a grab of its window, in the grab's pixels.
QRect drawnRect(const QQuickItem& item);

} // namespace support
