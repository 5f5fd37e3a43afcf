#pragma once

#include <Notification/Action.h>

#include <QList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace Notification {

/// A picture under the text of a notification. Copies share the action that a click on it triggers.
class Thumbnail
{
    Q_GADGET
    QML_VALUE_TYPE(thumbnail)
    Q_PROPERTY(QString image READ image CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(Base::Action* action READ action CONSTANT)

public:
    Thumbnail() = default;
    /// `image` is a source for QML's Image; `description`, its caption, may be empty.
    Thumbnail(const QString& image, const QString& description, std::shared_ptr<Action> action)
        : m_image(image), m_description(description), m_action(std::move(action))
    {}

    QString image() const { return m_image; }
    QString description() const { return m_description; }
    Base::Action* action() const { return m_action ? m_action->action() : nullptr; }
    Action* notificationAction() const { return m_action.get(); }

private:
    QString m_image;
    QString m_description;
    std::shared_ptr<Action> m_action;
};

using ThumbnailList = QList<Thumbnail>;

} // namespace Notification
