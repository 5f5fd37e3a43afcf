#pragma once

#include <Base/core/Action.h>

#include <functional>
#include <type_traits>

namespace Notification {

/// A button of a notification. GUI thread only.
class Action : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(Base::Action* action READ action CONSTANT)

public:
    using Handler = Base::Action::Handler;
    using CloseCondition = std::function<bool()>;

    /// `closeCondition` is asked after every run of `handler`: true closes the notification. The notification may
    /// outlive whoever made it, so the handler must guard what it refers to.
    Action(const QString& title, Handler handler, CloseCondition closeCondition);
    /// A template, because a lambda without captures converts to `bool` as well.
    template <typename Bool, typename = std::enable_if_t<std::is_same_v<Bool, bool>>>
    Action(const QString& title, Handler handler, Bool closes)
        : Action(title, std::move(handler), CloseCondition([closes] { return closes; }))
    {}
    /// A button that opens `url`, with the parameters of `Feedback::UrlParams`, as `Feedback::openLink` does.
    Action(const QString& title, const QString& url, bool closes);

    QString title() const { return m_title; }
    Base::Action* action() const { return m_action; }
    bool closesNotification() const { return m_closeCondition(); }

signals:
    /// The handler has run.
    void actionTriggered();

private:
    const QString m_title;
    Base::Action* const m_action;
    const CloseCondition m_closeCondition;
};

} // namespace Notification
