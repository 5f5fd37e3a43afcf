#pragma once

#include <Base/notify/PropertyChangedSignalArgs.h>

#include <QObject>

namespace Base {

/// Optional base of list items that report their changes by name. For such an item `NotifyListModel`
/// listens to these two signals only, never to the notify signals of its properties.
class NotifyObject : public QObject
{
    Q_OBJECT

public:
    explicit NotifyObject(QObject* parent = nullptr);

    void notifyPropertyChanged(const QString& name, const QVariant& newValue, const QVariant& oldValue);

signals:
    void propertyChanged(Base::PropertyChangedSignalArgs args);
    /// The object changed as a whole.
    void updateRequested();
};

} // namespace Base
