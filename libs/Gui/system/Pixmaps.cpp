#include <Gui/system/Pixmaps.h>

#include <QPainter>

namespace Gui {

QPixmap hiDpiPixmap(const QString& path)
{
    const QPixmap plain(path);
    return plain.isNull() ? plain : QIcon(path).pixmap(plain.size());
}

QString hiDpiFileName(const QString& name, double scale)
{
    if (scale <= 1)
        return name;
    return QString(name)
        .replace(".png", "@2x.png", Qt::CaseInsensitive)
        .replace(".gif", "@2x.gif", Qt::CaseInsensitive);
}

QPixmap recoloredPixmap(const QPixmap& pixmap, const QColor& color)
{
    QPixmap result = pixmap;
    if (result.isNull())
        return result;
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    painter.end();
    return result;
}

QIcon recoloredIcon(const QIcon& icon, const QColor& color)
{
    QIcon result;
    for (const QSize& size : icon.availableSizes())
        result.addPixmap(recoloredPixmap(icon.pixmap(size), color));
    return result;
}

} // namespace Gui
