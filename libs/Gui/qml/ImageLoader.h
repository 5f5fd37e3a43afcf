#pragma once

#include <QFuture>
#include <QImage>
#include <QUrl>

class QQmlEngine;

namespace Gui::Qml {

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
};

/// Gives a null image if there is none to be had. Its pixel ratio makes its logical size that of the plain file.
/// A picture from the network is fetched only from a host name over HTTPS on port 443, with no user name, and only
/// through redirects that keep to that rule; why one is not had, refused or failed, is told in the log. GUI thread
/// only.
QFuture<QImage> loadImage(QQmlEngine& engine, const ImageRequest& request);

/// Whether `loadImage` fetches the picture at `url` from the network, rather than reading the program's own
/// pictures, a file or an image provider. Its address comes from outside, so a failure is no fault of the view.
bool isFromNetwork(const QUrl& url);

/// Reads the picture file at `path` on the blocking work, whose end gives the read up: nothing is written, and the next
/// start reads the picture again. `request.url` is not used. Any thread.
QFuture<QImage> readImageFile(const QString& path, const ImageRequest& request);

} // namespace Gui::Qml
