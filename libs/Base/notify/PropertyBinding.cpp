#include <Base/notify/PropertyBinding.h>

#include <Base/notify/NotifyObject.h>
#include <Base/notify/SignalBlocker.h>

#include <QMetaProperty>

namespace Base {

PropertyBinding::PropertyBinding(QObject* target, const QString& targetProperty, QObject* source,
                                 const QString& sourceProperty, Mode mode, PropertyValueConverter* converter,
                                 QObject* parent)
    : QObject(parent),
      m_source(source),
      m_target(target),
      m_sourceProperty(sourceProperty),
      m_targetProperty(targetProperty),
      m_mode(mode),
      m_converter(converter)
{
    connect(source, &QObject::destroyed, this, &PropertyBinding::reset);
    connect(target, &QObject::destroyed, this, &PropertyBinding::reset);

    if (mode != OneWayToSource)
        watch(source, sourceProperty);
    if (mode != OneWay)
        watch(target, targetProperty);

    if (mode == OneWayToSource)
        updateSource();
    else
        updateTarget();
}

void PropertyBinding::watch(QObject* object, const QString& propertyName)
{
    const QMetaObject* type = object->metaObject();
    const QMetaProperty property = type->property(type->indexOfProperty(propertyName.toLatin1()));
    if (property.hasNotifySignal()) {
        const QMetaMethod slot = staticMetaObject.method(staticMetaObject.indexOfSlot("propertyChanged()"));
        connect(object, property.notifySignal(), this, slot);
    } else if (auto* notifier = qobject_cast<NotifyObject*>(object)) {
        connect(notifier, &NotifyObject::propertyChanged, this,
                qOverload<PropertyChangedSignalArgs>(&PropertyBinding::propertyChanged));
    }
}

void PropertyBinding::propertyChanged()
{
    if (sender() == m_source)
        updateTarget();
    else if (sender() == m_target)
        updateSource();
}

void PropertyBinding::propertyChanged(PropertyChangedSignalArgs args)
{
    if (args.sender() == m_source && args.propertyName() == m_sourceProperty)
        updateTarget();
    else if (args.sender() == m_target && args.propertyName() == m_targetProperty)
        updateSource();
}

void PropertyBinding::reset()
{
    if (!m_source)
        return;
    std::exchange(m_source, nullptr)->disconnect(this);
    std::exchange(m_target, nullptr)->disconnect(this);
}

void PropertyBinding::updateTarget()
{
    if (!m_source || m_mode == OneWayToSource)
        return;

    const SignalBlocker blocker(m_target);
    QVariant value = m_source->property(m_sourceProperty.toLatin1());
    if (m_converter)
        value = m_converter->convert(m_target, m_targetProperty, value);
    if (value.isValid())
        m_target->setProperty(m_targetProperty.toLatin1(), value);
}

void PropertyBinding::updateSource()
{
    if (!m_source || m_mode == OneWay)
        return;

    QVariant value = m_target->property(m_targetProperty.toLatin1());
    if (m_converter)
        value = m_converter->convertBack(m_source, m_sourceProperty, value);
    if (value.isValid())
        m_source->setProperty(m_sourceProperty.toLatin1(), value);
}

} // namespace Base
