#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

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

    /// Does not wait for the service. Without one, the toast is dropped.
    void show(const Toast& toast);
    /// Withdraws this object's toasts. It waits briefly for the service, so that the process may end right after.
    void clear();

signals:
    /// The user has clicked one of this object's toasts.
    void activated();
    void availabilityChanged();

private slots:
    void onShown(uint id);
    void onActionInvoked(uint id, const QString& action);
    void onClosed(uint id);

private:
    void onBusConnected(const QDBusConnection& bus);
    void askAvailability();
    void setAvailable(bool available);

    std::optional<QDBusConnection> m_bus;
    QDBusServiceWatcher* m_watcher = nullptr;
    bool m_available = false;
    QSet<uint> m_shownIds;
};

} // namespace Platform
