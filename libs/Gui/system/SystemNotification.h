#pragma once

#include <QMetaType>
#include <QPixmap>
#include <QString>

namespace Gui {

/// A message for the desktop to show. Its texts are plain: markup in them is shown as it is written.
struct SystemNotification
{
    QString identifier;
    QString title;
    QString subtitle;
    QString text;
    QPixmap image;
    /// This desktop takes no notice of the identifier, nor of these three.
    bool sound = false;
    double delay = -1.0;
    double expiration = -1.0;
};

} // namespace Gui

Q_DECLARE_METATYPE(Gui::SystemNotification)
