#include <Gui/system/Screen.h>

#include <QGuiApplication>
#include <QScreen>

namespace Gui {
namespace {

struct Measurements
{
    QSize size;
    int logicalDpi = 0;
};

Measurements measure(const QScreen* screen)
{
    if (!screen)
        return {};
    // Qt reports both in scaled pixels.
    const double scale = screen->devicePixelRatio();
    return {screen->size() * scale, qRound(screen->logicalDotsPerInchX() * scale)};
}

const Measurements& measurements()
{
    static const Measurements once = measure(QGuiApplication::primaryScreen());
    return once;
}

} // namespace

QRect Screen::geometry() const
{
    return {QPoint(), measurements().size};
}

int Screen::logicalDpi() const
{
    return measurements().logicalDpi;
}

} // namespace Gui
