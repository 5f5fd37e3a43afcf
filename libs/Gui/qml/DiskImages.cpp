#include <Gui/qml/DiskImages.h>

#include <Gui/qml/ImageLoader.h>

#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QQuickImageProvider>

namespace Gui::Qml::DiskImages {
namespace {

/// Lives on the engine's image reader thread, whose event loop tells it that the read has come back.
class DiskImageResponse : public QQuickImageResponse
{
public:
    explicit DiskImageResponse(QFuture<QImage> reading)
    {
        // A response that the reader has dropped hears nothing of a read that comes back later.
        reading.then(this, [this](const QImage& image) {
            m_image = image;
            emit finished();
        });
    }

    QQuickTextureFactory* textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }

    QString errorString() const override
    {
        return m_image.isNull() ? QStringLiteral("Cannot read the picture") : QString();
    }

private:
    QImage m_image;
};

class DiskImageProvider : public QQuickAsyncImageProvider
{
public:
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override
    {
        // The reader names the picture by the path of its address, from which it took the leading slash.
        const QString path = fileOf(QUrl(QStringLiteral("image://%1/").arg(providerId) + id));
        return new DiskImageResponse(readImageFile(path, {.size = requestedSize}));
    }
};

/// Keeps no state, so that one serves every engine.
class DiskAddresses : public QQmlAbstractUrlInterceptor
{
public:
    QUrl intercept(const QUrl& url, DataType type) override { return type == UrlString ? addressOf(url) : url; }
};

} // namespace

void install(QQmlEngine& engine)
{
    static DiskAddresses addresses;
    engine.addUrlInterceptor(&addresses);
    engine.addImageProvider(providerId, new DiskImageProvider);
}

QUrl addressOf(const QUrl& url)
{
    if (!url.isLocalFile())
        return url;
    QUrl address;
    address.setScheme("image");
    address.setHost(providerId);
    address.setPath(url.toLocalFile(), QUrl::DecodedMode);
    return address;
}

QString fileOf(const QUrl& url)
{
    if (url.isLocalFile())
        return url.toLocalFile();
    if (url.scheme() != "image" || url.host() != providerId)
        return {};
    return url.path(QUrl::FullyDecoded);
}

} // namespace Gui::Qml::DiskImages
