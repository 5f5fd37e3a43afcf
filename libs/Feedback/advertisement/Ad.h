#pragma once

#include <Feedback/MetaTypeInit.h>

#include <QMetaType>
#include <QPixmap>
#include <QString>

namespace Feedback {

/// An advertisement that is ready to be shown.
struct Ad
{
    bool valid = false;
    QString id;
    /// From the feed: open it with `openLink`.
    QString url;
    QString text;
    /// Null if the picture could not be decoded.
    QPixmap banner;
};

} // namespace Feedback

Q_DECLARE_METATYPE(Feedback::Ad)
