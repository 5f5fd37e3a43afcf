#pragma once

#include <QObject>
#include <QSet>
#include <QString>

namespace Platform {

/// A short message in the desktop's notification area. Its texts are plain.
struct Toast
{
    QString title;
    QString body;
    /// May be empty.
    QString imagePath;
};

/// Shows toasts through the desktop's notification service. Where there is none, nothing happens. GUI thread only.
class ToastService : public QObject
{
    Q_OBJECT

public:
    ToastService();

    /// Whether a notification service is running, or would be started for a toast.
    static bool isAvailable();

    /// Does not wait for the service.
    void show(const Toast& toast);
    /// Withdraws this object's toasts. It waits briefly for the service, so that the process may end right after.
    void clear();

signals:
    /// The user has clicked one of this object's toasts.
    void activated();

private slots:
    void onShown(uint id);
    void onActionInvoked(uint id, const QString& action);
    void onClosed(uint id);

private:
    QSet<uint> m_shownIds;
};

} // namespace Platform
