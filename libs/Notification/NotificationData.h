#pragma once

#include <Notification/Action.h>
#include <Notification/NotificationHighlight.h>
#include <Notification/NotificationType.h>
#include <Notification/Thumbnail.h>

#include <QDateTime>

#include <memory>

namespace Notification {

/// What a view model fills in and moves into `Center::pushNotification`. Only the type and the two texts outlive the
/// run.
struct NotificationData
{
    NotificationType::Type type = NotificationType::Information;
    NotificationHighlight::Highlight highlight = NotificationHighlight::None;
    /// Both texts are HTML: pass every title, name or path that goes into them through `QString::toHtmlEscaped`.
    QString title;
    QString description;
    /// Its name in the usage statistics. Without one, nothing is reported.
    QString analyticsId;
    /// A pinned notification stays in the pop-up area until it is closed.
    bool pin = false;
    qint64 displaySeconds = 10;
    /// A persistent notification counts as unseen, stays in the full list and is stored.
    bool persistent = true;
    /// These two belong to the center.
    QString relevance;
    QString storageId;
    qint64 timestamp = QDateTime::currentSecsSinceEpoch();
    ThumbnailList thumbnails;
    std::unique_ptr<Action> firstAction;
    /// Shown only under a description or thumbnails.
    std::unique_ptr<Action> secondAction;
};

} // namespace Notification
