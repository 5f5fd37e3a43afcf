/*
 * Writes the screens' names, sizes and scaling to the log, first as they stand at the call and
 * then as Qt signals each change. The application object must exist by then, and each connection
 * lasts as long as the object that sends its signal. A second call would connect the handlers
 * again and log each change twice.
 */
#include <AppUtils/startup/ScreenLog.h>

#include <Base/log/Log.h>

#include <QScreen>

namespace AppUtils {
namespace {

constexpr char scope[] = "ScreenChange";

QString sizeText(const QRect& geometry)
{
    // Leaves out the position, so a screen that only moves logs its old size again.
    return QString("%1x%2").arg(geometry.width()).arg(geometry.height());
}

void logScreenGeometryChanged(const QString& name, const QRect& geometry)
{
    Base::Log::info(scope, QString("geometry changed to %1 on screen '%2'").arg(sizeText(geometry), name));
}

void logScreenRemoved(const QScreen* screen)
{
    Base::Log::info(scope, QString("Screen removed: '%1'").arg(screen->name()));
}

void logPrimaryScreenChanged(const QScreen* screen)
{
    // Null when the last screen has gone.
    Base::Log::info(scope, QString("Primary screen changed to: '%1'").arg(screen ? screen->name() : QString()));
}

void trackScreen(const QScreen* screen)
{
    // The handler holds a copy of the name and needs no pointer to the screen.
    QObject::connect(screen, &QScreen::geometryChanged,
                     [name = screen->name()](const QRect& geometry) { logScreenGeometryChanged(name, geometry); });
    Base::Log::info(scope, QString("Tracking screen '%1' logicalDPI=%2 physicalDPI=%3 devicePixelRatio=%4 geometry=%5")
                               .arg(screen->name(), QString::number(screen->logicalDotsPerInch()),
                                    QString::number(screen->physicalDotsPerInch()),
                                    QString::number(screen->devicePixelRatio()), sizeText(screen->geometry())));
}

} // namespace

void trackScreens()
{
    for (const QScreen* screen : QGuiApplication::screens())
        trackScreen(screen);
    // A screen plugged in later goes through the same function as those in the loop, and so gets
    // its own geometry handler.
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &trackScreen);
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, &logScreenRemoved);
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, &logPrimaryScreenChanged);
}

} // namespace AppUtils
