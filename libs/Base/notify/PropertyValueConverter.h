#pragma once

#include <QObject>
#include <QVariant>

namespace Base {

/// Converts the values that a `PropertyBinding` copies; this base class passes them unchanged. `object` and
/// `propertyName` say where the result will be written, and an invalid result means "do not write".
class PropertyValueConverter : public QObject
{
    Q_OBJECT

public:
    explicit PropertyValueConverter(QObject* parent = nullptr);

    /// From the source's form to the target's.
    virtual QVariant convert(QObject* object, const QString& propertyName, const QVariant& value);
    /// From the target's form to the source's.
    virtual QVariant convertBack(QObject* object, const QString& propertyName, const QVariant& value);
};

} // namespace Base
