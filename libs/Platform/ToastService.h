#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

class QDBusPendingCall;
class QDBusServiceWatcher;

namespace Platform {

/// A short message in the desktop's notification area. Its texts are plain.
struct Toast
{
    QString title;
    QString body;
    /// May be empty.
    QString imagePath;
};

/// Shows toasts through the desktop's notification service. Where there is none, nothing happens. Nothing here waits
/// for the bus or the service: the object connects and asks in the background, and is unavailable until they answer.
/// GUI thread only.
class ToastService : public QObject
{
    Q_OBJECT

public:
    ToastService();
    ~ToastService() override;

    /// Whether, by the bus's latest answer, a notification service is running or would be started for a toast.
    bool isAvailable() const { return m_available; }

    /// Does not wait for the service. Without one, the toast is dropped. Gives the number by which `withdraw` names
    /// the toast, or 0 where it was dropped.
    quint64 show(const Toast& toast);
    /// Takes the toast off the desktop without waiting: at once, or as soon as the service has taken it. Nothing
    /// happens for a toast that has closed already, or for 0.
    void withdraw(quint64 toast);
    /// Withdraws this object's toasts. It waits briefly for the service, so that the process may end right after.
    void clear();

signals:
    /// The user has clicked one of this object's toasts.
    void activated();
    void availabilityChanged();

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onClosed(uint id);

private:
    /// A toast of this object's that is on the desktop or on its way there.
    struct Shown
    {
        /// The service's id of it, once the service has answered.
        std::optional<uint> id;
        /// Withdrawn before the service answered: it goes as soon as the service has it.
        bool withdrawn = false;
    };

    void onBusConnected(const QDBusConnection& bus);
    void askAvailability();
    void setAvailable(bool available);
    void onShown(quint64 toast, std::optional<uint> id);
    QDBusPendingCall closeOnDesktop(uint id, int timeoutMs);
    /// The number of the toast that the service knows by `id`, or 0.
    quint64 toastOf(uint id) const;

    std::optional<QDBusConnection> m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
    bool m_available = false;
    QHash<quint64, Shown> m_toasts;
    quint64 m_lastToast = 0;
};

} // namespace Platform
