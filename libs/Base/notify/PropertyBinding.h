#pragma once

#include <Base/notify/PropertyChangedSignalArgs.h>
#include <Base/notify/PropertyValueConverter.h>

#include <QObject>
#include <QPointer>

namespace Base {

/// Keeps a property of `target` in step with one of `source` until either object, or the binding, is
/// destroyed. All of the target's signals are blocked while the binding writes to it. GUI thread only.
class PropertyBinding : public QObject
{
    Q_OBJECT

public:
    enum Mode
    {
        TwoWay,        ///< Starts from the source's value.
        OneWay,        ///< From the source to the target.
        OneWayToSource ///< From the target to the source.
    };
    Q_ENUM(Mode)

    /// Makes the first copy at once. The converter is optional and is not owned.
    PropertyBinding(QObject* target, const QString& targetProperty, QObject* source, const QString& sourceProperty,
                    Mode mode = TwoWay, PropertyValueConverter* converter = nullptr, QObject* parent = nullptr);

private slots:
    void propertyChanged();
    void propertyChanged(Base::PropertyChangedSignalArgs args);
    void reset();

private:
    void watch(QObject* object, const QString& propertyName);
    void updateTarget();
    void updateSource();

    QObject* m_source;
    QObject* m_target;
    QString m_sourceProperty;
    QString m_targetProperty;
    Mode m_mode;
    QPointer<PropertyValueConverter> m_converter;
};

} // namespace Base
