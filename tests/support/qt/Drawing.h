#pragma once

#include <QImage>
#include <QString>

namespace support {

/// How far `picture` strays from the SVG at `drawing` drawn at the picture's size, as the windows draw it: the largest
/// difference of one channel of one pixel, from 0 to 255, or 255 where the drawing cannot be read.
int strayFromDrawing(const QImage& picture, const QString& drawing);

} // namespace support
