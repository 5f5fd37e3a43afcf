#pragma once

#include <QMetaType>
#include <QObject>
#include <QPointer>

namespace Base {

/// Base of the records that change signals carry.
class SignalArgs
{
public:
    explicit SignalArgs(QObject* sender = nullptr) : m_sender(sender) {}

    /// The object that changed, or null once it has been destroyed.
    QObject* sender() const { return m_sender; }

private:
    QPointer<QObject> m_sender;
};

} // namespace Base

Q_DECLARE_METATYPE(Base::SignalArgs)
