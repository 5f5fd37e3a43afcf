#pragma once

#include <QHash>
#include <QPixmap>
#include <QQuickImageProvider>

#include <mutex>

namespace Base::Qml {

/// Pictures in memory that QML shows as "image://<provider>/<id>". Thread-safe.
class ImageProvider : public QQuickImageProvider
{
public:
    /// The mode applies when QML asks for another size.
    explicit ImageProvider(Qt::AspectRatioMode aspectRatioMode);

    void addPixmap(const QString& id, const QPixmap& pixmap);
    /// Keeps only the most recently used pictures: now, and again after every `count / 2` or so additions.
    /// 0 or less, the default, keeps all.
    void setMaxCount(int count);

    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    struct Entry
    {
        QPixmap pixmap;
        quint64 lastUse;
    };

    QPixmap use(const QString& id);
    void trim();

    const Qt::AspectRatioMode m_aspectRatioMode;
    std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
    quint64 m_useCount = 0;
    int m_maxCount = -1;
    int m_additionsSinceTrim = 0;
};

} // namespace Base::Qml
