/*
 * Renders a drawing at the picture's size and returns the largest difference found in any single
 * channel of any pixel, from 0 for a match to 255.
 */
#include <support/qt/Drawing.h>

#include <QImageReader>

#include <algorithm>
#include <cstdlib>

namespace support {

int strayFromDrawing(const QImage& picture, const QString& drawing)
{
    // Equals the largest possible channel difference, so a failed read never looks like a close
    // match.
    constexpr int unreadable = 255;
    QImageReader reader(drawing);
    reader.setScaledSize(picture.size());
    const QImage drawn = reader.read().convertToFormat(QImage::Format_ARGB32);
    if (drawn.isNull() || picture.isNull())
        return unreadable;
    const QImage given = picture.convertToFormat(QImage::Format_ARGB32);
    int most = 0;
    for (int y = 0; y < given.height(); ++y) {
        const auto* one = reinterpret_cast<const QRgb*>(given.constScanLine(y));
        const auto* other = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        for (int x = 0; x < given.width(); ++x) {
            // Colour under full transparency is not seen.
            if (qAlpha(one[x]) == 0 && qAlpha(other[x]) == 0)
                continue;
            using Channel = int (*)(QRgb);
            // Channels are compared one by one, not summed: differences of 3, 0, 7 and 1 count as
            // 7.
            for (const Channel channel : std::initializer_list<Channel>{qRed, qGreen, qBlue, qAlpha})
                most = std::max(most, std::abs(channel(one[x]) - channel(other[x])));
        }
    }
    return most;
}

} // namespace support
