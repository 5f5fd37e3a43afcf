#pragma once

#include <QFuture>
#include <QImage>
#include <QUrl>

#include <chrono>

class QQmlEngine;

namespace Gui::Qml {

/// No picture that a view shows comes near this size, whether the network sends it or a disk holds it: a longer body is
/// refused as soon as it grows past it, and so is one that says it is longer.
constexpr qint64 largestPicture = 32 * 1024 * 1024;
/// How long a picture may take to come whole, from the first request to the last byte of the network or the disk.
constexpr std::chrono::milliseconds pictureDeadline = std::chrono::seconds(60);

struct ImageRequest
{
    /// A resource, a file, an "image://" address of the engine, or whatever the engine's network access can fetch.
    QUrl url;
    /// In pixels of the screen. The image keeps its proportions, and only a vector image grows. A side of 0 sets
    /// no limit.
    QSize size;
    /// Whether the image is to cover `size` instead of fitting into it.
    bool covers = false;
    double pixelRatio = 1;
    /// Whether a resource is decoded on another thread. A file always is: it may lie on a disk that has stopped
    /// answering.
    bool asynchronous = false;
    std::chrono::milliseconds deadline = pictureDeadline;
};

/// The one reader of the pictures that the views show. Gives a null image if there is none to be had. Its pixel ratio
/// makes its logical size that of the plain file. A picture from the network is fetched only from a host name over
/// HTTPS on port 443, with no user name, and only through redirects that keep to that rule; a picture of the network or
/// of a file is read only up to `largestPicture` and within its deadline. Why one is not had, refused or failed, is
/// told in the log. GUI thread only.
QFuture<QImage> loadImage(QQmlEngine& engine, const ImageRequest& request);

/// Whether `loadImage` fetches the picture at `url` from the network, rather than reading the program's own
/// pictures, a file or an image provider. Its address comes from outside, so a failure is no fault of the view.
bool isFromNetwork(const QUrl& url);

/// Reads the picture file at `path` on the blocking work, whose end gives the read up: nothing is written, and the next
/// start reads the picture again. `request.url` is not used. Any thread.
QFuture<QImage> readImageFile(const QString& path, const ImageRequest& request);

} // namespace Gui::Qml
