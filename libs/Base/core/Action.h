#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace Base {

/// A command behind a button, which the application hands to a view or a notification. GUI thread only.
class Action : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cant'create Base::Action!")
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY enabledChanged)

public:
    using Handler = std::function<void()>;

    explicit Action(QObject* parent = nullptr);
    explicit Action(Handler handler, QObject* parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

signals:
    void enabledChanged();
    void triggered();

public slots:
    /// While enabled: runs the handler, which may delete the action, and emits `triggered`.
    void trigger();

private:
    bool m_enabled = true;
    Handler m_handler;
};

} // namespace Base
