#include <Gui/system/SystemNotificationCenter.h>

#include <Base/system/FileSystem.h>
#include <Platform/ToastService.h>

namespace Gui {
namespace {

/// The process's link to the desktop, made when it is first needed.
class Desktop : public Base::SafeSingleton<Desktop>
{
public:
    Platform::ToastService toasts;

protected:
    Desktop() { connect(qApp, &QCoreApplication::aboutToQuit, &toasts, &Platform::ToastService::clear); }
};

/// The path of a new file with the image; empty if there is no image or it cannot be written.
QString saveImage(const QPixmap& image)
{
    if (image.isNull())
        return {};
    const QString folder = Base::FileSystem::location(QStandardPaths::TempLocation);
    const QString path = Base::FileSystem::generateUniqueFilePath(folder, {}, ".jpg");
    return image.save(path) ? path : QString();
}

} // namespace

SystemNotificationCenter::SystemNotificationCenter()
{
    if (Desktop* desktop = Desktop::instance()) {
        connect(&desktop->toasts, &Platform::ToastService::activated, this,
                &SystemNotificationCenter::notificationActivated);
        connect(&desktop->toasts, &Platform::ToastService::availabilityChanged, this,
                &SystemNotificationCenter::availabilityChanged);
    }
}

bool SystemNotificationCenter::isAvailable()
{
    const Desktop* desktop = Desktop::instance();
    return desktop && desktop->toasts.isAvailable();
}

quint64 SystemNotificationCenter::deliver(const SystemNotification& notification)
{
    Desktop* desktop = Desktop::instance();
    if (!desktop || !isAvailable())
        return 0;

    QStringList lines{notification.subtitle, notification.text};
    lines.removeAll(QString());
    return desktop->toasts.show(
        {.title = notification.title, .body = lines.join('\n'), .imagePath = saveImage(notification.image)});
}

void SystemNotificationCenter::withdraw(quint64 notification)
{
    if (Desktop* desktop = Desktop::instance())
        desktop->toasts.withdraw(notification);
}

} // namespace Gui
