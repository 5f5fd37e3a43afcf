/*
 * Takes on the target's image type, so that the engine calls the request method that suits the
 * target, and passes image and pixmap requests on unchanged.
 */
#include <Base/qml/ProxyImageProvider.h>

#include <QPixmap>

namespace Base::Qml {

// The target is used here already, so it must not be null.
ProxyImageProvider::ProxyImageProvider(QQuickImageProvider* target)
    : QQuickImageProvider(target->imageType()), m_target(target)
{}

QImage ProxyImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    return m_target->requestImage(id, size, requestedSize);
}

QPixmap ProxyImageProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize)
{
    return m_target->requestPixmap(id, size, requestedSize);
}

} // namespace Base::Qml
