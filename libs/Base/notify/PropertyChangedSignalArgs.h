#pragma once

#include <Base/notify/SignalArgs.h>

#include <QString>
#include <QVariant>

namespace Base {

/// Names the property of a `NotifyObject` that changed.
class PropertyChangedSignalArgs : public SignalArgs
{
public:
    PropertyChangedSignalArgs() = default;
    PropertyChangedSignalArgs(QObject* sender, QString propertyName, QVariant newValue, QVariant oldValue)
        : SignalArgs(sender),
          m_propertyName(std::move(propertyName)),
          m_newValue(std::move(newValue)),
          m_oldValue(std::move(oldValue))
    {}

    QString propertyName() const { return m_propertyName; }
    QVariant newValue() const { return m_newValue; }
    QVariant oldValue() const { return m_oldValue; }

private:
    QString m_propertyName;
    QVariant m_newValue;
    QVariant m_oldValue;
};

} // namespace Base

Q_DECLARE_METATYPE(Base::PropertyChangedSignalArgs)
