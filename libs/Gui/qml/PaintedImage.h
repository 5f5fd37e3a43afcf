#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace Gui::Qml {

struct ImageRequest;

/// An image that can be tinted and have round corners. It is painted, because the software renderer runs no
/// shaders. The properties that it shares with QML's Image mean the same, and take Image's enumerators.
class PaintedImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source MEMBER m_source NOTIFY sourceChanged)
    Q_PROPERTY(QSize sourceSize MEMBER m_sourceSize NOTIFY sourceSizeChanged)
    /// The tiling modes are taken as Pad.
    Q_PROPERTY(int fillMode MEMBER m_fillMode NOTIFY fillModeChanged)
    Q_PROPERTY(bool asynchronous MEMBER m_asynchronous NOTIFY asynchronousChanged)
    Q_PROPERTY(bool cache MEMBER m_cache NOTIFY cacheChanged)
    /// Every pixel takes this colour and keeps its coverage. Transparent leaves the image its own colours.
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY colorChanged)
    Q_PROPERTY(double radius MEMBER m_radius NOTIFY radiusChanged)
    /// Turns the image about its centre. The software renderer leaves an item's own rotation jagged.
    Q_PROPERTY(double angle MEMBER m_angle NOTIFY angleChanged)
    Q_PROPERTY(int status READ status NOTIFY statusChanged)

public:
    enum Status
    {
        Null,
        Ready,
        Loading,
        Error
    };

    enum FillMode
    {
        Stretch,
        PreserveAspectFit,
        PreserveAspectCrop
    };

    explicit PaintedImage(QQuickItem* parent = nullptr);

    int status() const { return m_status; }
    void paint(QPainter* painter) override;

signals:
    void sourceChanged();
    void sourceSizeChanged();
    void fillModeChanged();
    void asynchronousChanged();
    void cacheChanged();
    void colorChanged();
    void radiusChanged();
    void angleChanged();
    void statusChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    double pixelRatio() const;
    ImageRequest request() const;
    void load();
    void finishLoading(const QFuture<QImage>& result);
    void show(const QImage& image, Status status);
    QRectF imageRect() const;

    QUrl m_source;
    QSize m_sourceSize;
    int m_fillMode = Stretch;
    bool m_asynchronous = false;
    bool m_cache = true;
    QColor m_color = Qt::transparent;
    double m_radius = 0;
    double m_angle = 0;

    Status m_status = Null;
    QImage m_image;
    /// Names the request that is shown or under way.
    QString m_requestKey;
    QFutureWatcher<QImage> m_loading;
};

} // namespace Gui::Qml
