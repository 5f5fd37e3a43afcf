#include <Base/notify/NotifyObject.h>

namespace Base {

NotifyObject::NotifyObject(QObject* parent) : QObject(parent) {}

void NotifyObject::notifyPropertyChanged(const QString& name, const QVariant& newValue, const QVariant& oldValue)
{
    emit propertyChanged(PropertyChangedSignalArgs(this, name, newValue, oldValue));
}

} // namespace Base
