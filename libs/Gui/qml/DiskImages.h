#pragma once

#include <QString>
#include <QUrl>

class QQmlEngine;

namespace Gui::Qml {

/// Every picture that a view shows from a file is read through here. A file may lie on a disk or a share that has
/// stopped answering, and Qt's own image reads would wait for it on the window's thread, or on a thread of the engine
/// that the end of the program waits for. `install` gives the engine an address interceptor that turns every file
/// address that the views write into one of the "disk" image provider, so that no view can read a file picture any
/// other way: the provider, like `Gui.PaintedImage`, reads on the blocking work, which the end gives up, and a read
/// that never answers holds none of the others. The views name files only as pictures. GUI thread only.
namespace DiskImages {

constexpr char providerId[] = "disk";

void install(QQmlEngine& engine);

/// The address of the provider for a file address, which it gives unchanged if it names no local file.
QUrl addressOf(const QUrl& url);
/// The file that an address of the provider, or a file address, names; an empty text for any other address.
QString fileOf(const QUrl& url);

} // namespace DiskImages

} // namespace Gui::Qml
