#pragma once

#include <QIcon>
#include <QPixmap>

namespace Gui {

/// The image at the screen's pixel ratio, from the "@2x" file beside it where that helps. Null if there is no image.
QPixmap hiDpiPixmap(const QString& path);

/// The name of the "@2x" variant of a PNG or GIF file if `scale` is above 1, otherwise `name`.
QString hiDpiFileName(const QString& name, double scale);

/// Every pixel takes the colour and keeps its coverage.
QPixmap recoloredPixmap(const QPixmap& pixmap, const QColor& color);
/// The same for each size of the icon's normal mode.
QIcon recoloredIcon(const QIcon& icon, const QColor& color);

} // namespace Gui
