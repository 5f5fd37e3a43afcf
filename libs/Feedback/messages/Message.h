#pragma once

#include <Feedback/MetaTypeInit.h>

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

namespace Feedback {

/// A link button of a `Message`.
struct MessageAction
{
    QString title;
    QString url;
};

/// One message of the maker's message feed.
struct Message
{
    QString id;
    QString title;
    QString content;
    QString analyticsId;
    bool permanent = false;
    QList<MessageAction> actions;
    QMap<QString, QString> attributes;
};

} // namespace Feedback

Q_DECLARE_METATYPE(Feedback::MessageAction)
Q_DECLARE_METATYPE(Feedback::Message)
