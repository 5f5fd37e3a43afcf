#include <Gui/qml/ImageLoader.h>

#include <Base/core/BlockingWork.h>
#include <Base/log/Log.h>
#include <Gui/qml/DiskImages.h>
#include <Gui/system/Pixmaps.h>

#include <QBuffer>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QQmlEngine>
#include <QQmlFile>
#include <QQuickImageProvider>
#include <QTimer>

#include <cerrno>
#include <optional>

#include <unistd.h>

#include <corvane/http/url/AddressRule.h>
#include <corvane/http/url/Url.h>

namespace Gui::Qml {
namespace {

constexpr qint64 mebibyte = 1024 * 1024;
/// A file is read in steps of this size, so that one that keeps growing is refused soon after it passes the bound.
constexpr qint64 fileStep = mebibyte;
/// What the network may hold of a picture before it is taken from there.
constexpr qint64 networkStep = mebibyte;

QString tooLarge()
{
    return QString("it is larger than %1 MiB").arg(largestPicture / mebibyte);
}

QString tooLate(std::chrono::milliseconds allowed)
{
    return QString("it did not come whole within %1 s").arg(static_cast<double>(allowed.count()) / 1000);
}

/// Why a picture of which `size` bytes have come so far is given up, for the log; empty while it may go on. Both the
/// network and the disk keep to it.
QString breachedBound(qint64 size, const QDeadlineTimer& deadline, std::chrono::milliseconds allowed)
{
    if (size > largestPicture)
        return tooLarge();
    return deadline.hasExpired() ? tooLate(allowed) : QString();
}

/// By how much an image of that size has to be scaled.
double scaleFor(const QSize& natural, const ImageRequest& request, bool isVector)
{
    QList<double> scales;
    if (request.size.width() > 0)
        scales << static_cast<double>(request.size.width()) / natural.width();
    if (request.size.height() > 0)
        scales << static_cast<double>(request.size.height()) / natural.height();
    if (scales.isEmpty())
        return isVector ? request.pixelRatio : 1;
    const double scale = request.covers ? std::ranges::max(scales) : std::ranges::min(scales);
    return isVector ? scale : std::min(scale, 1.0);
}

/// `fileRatio` is 2 for an "@2x" file. `format`, such as a file's suffix, is a hint that the content overrides.
QImage decode(QIODevice& device, const ImageRequest& request, double fileRatio = 1, const QByteArray& format = {})
{
    QImageReader reader(&device, format);
    const bool isVector = reader.format().startsWith("svg");
    const QSize natural = reader.size();
    const double scale = natural.isEmpty() ? 1 : scaleFor(natural, request, isVector);
    if (scale != 1)
        reader.setScaledSize((natural * scale).expandedTo({1, 1}));

    QImage image = reader.read();
    image.setDevicePixelRatio(scale == 1 && !isVector ? fileRatio : request.pixelRatio);
    return image;
}

/// Appends up to `fileStep` bytes of the file to `bytes`: what a pipe holds now, where Qt's own read would wait for the
/// whole step. False at the end of the file, and with `error` set if the read failed.
bool readStep(QFile& file, QByteArray& bytes, QString& error)
{
    // The program's own pictures have no descriptor.
    if (file.handle() < 0) {
        const QByteArray step = file.read(fileStep);
        bytes += step;
        if (file.error() != QFileDevice::NoError)
            error = file.errorString();
        return !step.isEmpty();
    }
    const qsizetype start = bytes.size();
    bytes.resize(start + fileStep);
    ssize_t read = 0;
    do
        read = ::read(file.handle(), bytes.data() + start, fileStep);
    while (read < 0 && errno == EINTR);
    bytes.resize(start + std::max<ssize_t>(read, 0));
    if (read < 0)
        error = qt_error_string(errno);
    return read > 0;
}

/// The whole of an open file, or nothing, with the reason in the log. A file may be a pipe or a device that never ends,
/// or a sparse one far larger than the disk holds, so its bytes are counted as they come.
std::optional<QByteArray> readBounded(QFile& file, const ImageRequest& request)
{
    const QDeadlineTimer deadline(request.deadline);
    QByteArray bytes;
    QString breach = !file.isSequential() && file.size() > largestPicture ? tooLarge() : QString();
    while (breach.isEmpty() && readStep(file, bytes, breach))
        breach = breachedBound(bytes.size(), deadline, request.deadline);
    if (breach.isEmpty())
        return bytes;
    Base::Log::warning("images", QString("the picture %1 is not read: %2").arg(file.fileName(), breach));
    return std::nullopt;
}

QImage readFile(const QString& path, const ImageRequest& request)
{
    const QString sharpPath = hiDpiFileName(path, request.pixelRatio);
    const bool isSharp = sharpPath != path && QFile::exists(sharpPath);
    QFile file(isSharp ? sharpPath : path);
    // Read past Qt's buffer, so that a step takes what has come.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    // Read whole before it is decoded: the image readers find a format under a lock of the whole process, and a read
    // that the disk never answers would hold every other picture behind it.
    std::optional<QByteArray> bytes = readBounded(file, request);
    if (!bytes)
        return {};
    QBuffer buffer(&*bytes);
    return decode(buffer, request, isSharp ? 2 : 1, QFileInfo(file).suffix().toLatin1());
}

QImage askProvider(QQmlEngine& engine, const ImageRequest& request)
{
    auto* provider = qobject_cast<QQuickImageProvider*>(engine.imageProvider(request.url.host()));
    if (!provider)
        return {};
    const QString id = request.url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
    QSize natural;
    if (provider->imageType() == QQuickImageProvider::Pixmap)
        return provider->requestPixmap(id, &natural, request.size).toImage();
    return provider->requestImage(id, &natural, request.size);
}

/// Pictures from the network have addresses that remote answers hand out, avatars from the service among them, and so
/// have their redirects: none may lead to a local service, to another port, or to a host that a user name before "@"
/// pretends to be. False, told in the log, for one that would.
bool isFetchable(const QUrl& url)
{
    const std::string breach = corvane::http::breachOf(
        corvane::http::AddressRule::NamedHttpsOnly, corvane::http::Url(url.toString(QUrl::FullyEncoded).toStdString()));
    if (!breach.empty())
        Base::Log::warning("images", QString("the picture at %1 is not fetched: %2")
                                         .arg(url.toString(QUrl::RemoveQuery), QString::fromStdString(breach)));
    return breach.empty();
}

/// A picture on its way from the network: the body so far, and why it was given up, once it is.
struct Transfer
{
    QByteArray body;
    QString breach;
};

/// Keeps the reply to the bounds of a picture, and aborts it with the reason once it breaks one.
void bound(QNetworkReply& reply, const std::shared_ptr<Transfer>& transfer, const ImageRequest& request)
{
    const auto giveUp = [&reply, transfer](const QString& breach) {
        if (breach.isEmpty() || !transfer->breach.isEmpty())
            return;
        transfer->breach = breach;
        transfer->body.clear();
        reply.abort();
    };
    const auto deadline = std::make_shared<QDeadlineTimer>(request.deadline);
    QObject::connect(&reply, &QNetworkReply::metaDataChanged, &reply, [&reply, giveUp] {
        if (reply.header(QNetworkRequest::ContentLengthHeader).toLongLong() > largestPicture)
            giveUp(tooLarge());
    });
    QObject::connect(&reply, &QNetworkReply::readyRead, &reply, [&reply, transfer, giveUp, deadline, request] {
        if (!transfer->breach.isEmpty())
            return;
        transfer->body += reply.read(largestPicture + 1 - transfer->body.size());
        giveUp(breachedBound(transfer->body.size() + reply.bytesAvailable(), *deadline, request.deadline));
    });
    // A peer that sends nothing more is given up as well as one that sends too slowly.
    auto* const timer = new QTimer(&reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, &reply, [giveUp, request] { giveUp(tooLate(request.deadline)); });
    timer->start(request.deadline);
}

QFuture<QImage> fetch(QQmlEngine& engine, const ImageRequest& request)
{
    if (!isFetchable(request.url))
        return QtFuture::makeReadyFuture(QImage());
    const auto promise = std::make_shared<QPromise<QImage>>();
    promise->start();
    QNetworkRequest asked(request.url);
    asked.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = engine.networkAccessManager()->get(asked);
    // Qt's network thread would otherwise take in all that the peer sends, however slowly the bytes are read here.
    reply->setReadBufferSize(networkStep);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        if (isFetchable(target))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    const auto transfer = std::make_shared<Transfer>();
    bound(*reply, transfer, request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, request, promise, transfer] {
        if (transfer->breach.isEmpty())
            transfer->body += reply->read(largestPicture + 1 - transfer->body.size());
        if (transfer->breach.isEmpty() && transfer->body.size() > largestPicture)
            transfer->breach = tooLarge();
        const QString breach = transfer->breach.isEmpty() && reply->error() != QNetworkReply::NoError
                                   ? reply->errorString()
                                   : transfer->breach;
        if (!breach.isEmpty())
            Base::Log::warning(
                "images",
                QString("the picture at %1 is not loaded: %2").arg(request.url.toString(QUrl::RemoveQuery), breach));
        QBuffer buffer(&transfer->body);
        promise->addResult(breach.isEmpty() ? decode(buffer, request) : QImage());
        promise->finish();
        reply->deleteLater();
    });
    return promise->future();
}

} // namespace

QFuture<QImage> loadImage(QQmlEngine& engine, const ImageRequest& request)
{
    // The provider of files is asked directly, as it does not know whether the picture is to cover its box.
    if (const QString file = DiskImages::fileOf(request.url); !file.isEmpty())
        return readImageFile(file, request);
    if (isFromNetwork(request.url))
        return fetch(engine, request);
    if (request.url.scheme() == "image")
        return QtFuture::makeReadyFuture(askProvider(engine, request));
    const QString resource = QQmlFile::urlToLocalFileOrQrc(request.url);
    return request.asynchronous ? Base::BlockingWork::run([resource, request] { return readFile(resource, request); })
                                : QtFuture::makeReadyFuture(readFile(resource, request));
}

bool isFromNetwork(const QUrl& url)
{
    return url.scheme() != "image" && !QQmlFile::isLocalFile(url) && DiskImages::fileOf(url).isEmpty();
}

QFuture<QImage> readImageFile(const QString& path, const ImageRequest& request)
{
    return Base::BlockingWork::run([path, request] { return readFile(path, request); });
}

} // namespace Gui::Qml
