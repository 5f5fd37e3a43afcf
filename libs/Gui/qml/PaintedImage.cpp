/*
 * Loads, caches and draws one picture for a QML item. Changes of its properties, window or pixel
 * ratio lead to `load`, which turns the properties into a request and a key, then takes the
 * picture from the pixmap cache or asks `loadImage`. A result that is ready at once goes straight
 * to `finishLoading`; otherwise the watcher `m_loading` hands it on later. Either way `show` sets
 * image, status and implicit size together and schedules the repaint.
 */
#include <Gui/qml/PaintedImage.h>

#include <Gui/qml/DiskImages.h>
#include <Gui/qml/ImageLoader.h>

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QQmlContext>
#include <QQmlInfo>
#include <QQuickWindow>

namespace Gui::Qml {
namespace {

// Serves both as the cache key and as the test for a repeated request, so it needs whatever
// changes the pixels: 32x32 at ratio 2, not covering, starts with "64x64 0 2 ".
QString keyOf(const ImageRequest& request)
{
    return QString::asprintf("%dx%d %d %g ", request.size.width(), request.size.height(), request.covers,
                             request.pixelRatio) +
           request.url.toString();
}

/// The file that the address names, if it names one, as the user would know it.
QUrl plainAddress(const QUrl& url)
{
    const QString file = DiskImages::fileOf(url);
    return file.isEmpty() ? url : QUrl::fromLocalFile(file);
}

} // namespace

PaintedImage::PaintedImage(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    for (const auto signal :
         {&PaintedImage::sourceChanged, &PaintedImage::sourceSizeChanged, &PaintedImage::fillModeChanged})
        connect(this, signal, this, &PaintedImage::load);
    for (const auto signal : {&PaintedImage::fillModeChanged, &PaintedImage::colorChanged, &PaintedImage::radiusChanged,
                              &PaintedImage::angleChanged})
        connect(this, signal, this, [this] { update(); });
    connect(&m_loading, &QFutureWatcherBase::finished, this, [this] {
        // A future can finish without a result to take, and an older read can finish after another
        // picture came from the cache; both are ignored.
        if (m_status == Loading && m_loading.future().resultCount() > 0)
            finishLoading(m_loading.future());
    });
}

void PaintedImage::paint(QPainter* painter)
{
    const double ratio = pixelRatio();
    const QRectF target = imageRect();
    const QSize pixels = (target.size() * ratio).toSize();
    if (m_image.isNull() || pixels.isEmpty())
        return;

    // The image scales itself much more smoothly than a painter would.
    QImage picture =
        m_image.scaled(pixels, Qt::IgnoreAspectRatio, smooth() ? Qt::SmoothTransformation : Qt::FastTransformation)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(1);
    if (m_color.alpha() > 0) {
        QPainter tint(&picture);
        // Replaces the colours but keeps the picture's own transparency, so a tinted icon keeps
        // its shape.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(picture.rect(), m_color);
    }

    // Unlike a clip, a filled shape gets smooth edges.
    QBrush brush(picture);
    // The picture is in device pixels and the painter in logical ones: at ratio 2, a target 100
    // wide has 200 pixels, which the brush halves again.
    brush.setTransform(QTransform::fromTranslate(target.x(), target.y()).scale(1 / ratio, 1 / ratio));
    QPainterPath outline;
    // A cropped picture reaches past the item, so the corners are rounded on the part that shows.
    outline.addRoundedRect(target.intersected(boundingRect()), m_radius, m_radius);
    const QPointF centre = boundingRect().center();
    painter->translate(centre);
    painter->rotate(m_angle);
    painter->translate(-centre);
    painter->setRenderHint(QPainter::Antialiasing, m_radius > 0);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, m_angle != 0);
    painter->fillPath(outline, brush);
}

void PaintedImage::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    load();
}

void PaintedImage::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemDevicePixelRatioHasChanged || (change == ItemSceneChange && data.window))
        load();
}

double PaintedImage::pixelRatio() const
{
    return window() ? window()->effectiveDevicePixelRatio() : qApp->devicePixelRatio();
}

ImageRequest PaintedImage::request() const
{
    return {.url = m_source.isEmpty() ? QUrl() : qmlContext(this)->resolvedUrl(m_source),
            .size = m_sourceSize.expandedTo({0, 0}) * pixelRatio(),
            .covers = m_fillMode == PreserveAspectCrop,
            .pixelRatio = pixelRatio(),
            .asynchronous = m_asynchronous};
}

void PaintedImage::load()
{
    // Until completion the properties are still being set one by one; `componentComplete` then
    // starts the first load.
    if (!isComponentComplete() || !qmlEngine(this))
        return;
    const ImageRequest wanted = request();
    // The new key is stored before the comparison, so an unchanged request is not read again, even
    // after it failed.
    if (const QString key = keyOf(wanted); std::exchange(m_requestKey, key) == key)
        return;
    if (wanted.url.isEmpty())
        return show({}, Null);
    if (QPixmap cached; m_cache && QPixmapCache::find(m_requestKey, &cached))
        return show(cached.toImage(), Ready);

    const QFuture<QImage> result = loadImage(*qmlEngine(this), wanted);
    if (result.isFinished())
        return finishLoading(result);
    m_loading.setFuture(result);
    show({}, Loading);
}

void PaintedImage::finishLoading(const QFuture<QImage>& result)
{
    const QImage image = result.result();
    const QUrl address = plainAddress(m_source);
    // A provider may hold another picture under the same name next time.
    if (m_cache && !image.isNull() && address.scheme() != "image")
        QPixmapCache::insert(m_requestKey, QPixmap::fromImage(image));
    // The loader tells why a picture of the network failed.
    if (image.isNull() && !isFromNetwork(request().url))
        qmlWarning(this) << "Cannot load " << address.toString(QUrl::RemoveQuery);
    show(image, image.isNull() ? Error : Ready);
}

void PaintedImage::show(const QImage& image, Status status)
{
    m_image = image;
    const bool isNewStatus = std::exchange(m_status, status) != status;
    const QSizeF size = image.deviceIndependentSize();
    setImplicitSize(size.width(), size.height());
    update();
    // A second failure in a row is announced too, though the status stays the same.
    if (isNewStatus || status == Error)
        emit statusChanged();
}

// In the item's coordinates. For a 200x100 picture in a 100x100 item, fitting gives 100x50 at y
// 25, and cropping gives 200x100 at x -50.
QRectF PaintedImage::imageRect() const
{
    QSizeF shown = m_image.deviceIndependentSize();
    if (m_fillMode == Stretch)
        shown = size();
    else if (m_fillMode == PreserveAspectFit)
        shown.scale(size(), Qt::KeepAspectRatio);
    else if (m_fillMode == PreserveAspectCrop)
        shown.scale(size(), Qt::KeepAspectRatioByExpanding);
    // On whole pixels, or the image would blur.
    const QSizeF margin = (size() - shown) / 2;
    return {QPointF(margin.width(), margin.height()).toPoint(), shown};
}

} // namespace Gui::Qml
