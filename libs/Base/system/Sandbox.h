#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Base {

/// The gate at which QML asks for access to a resource before using it. The program is not confined, so
/// access is always granted. GUI thread only.
class Sandbox : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    Q_INVOKABLE static bool startAccessingResource(const QString& resource);
    Q_INVOKABLE static void stopAccessingResource(const QString& resource);

    /// The access records in the settings, by resource. They are read once, at the first use.
    static const QMap<QString, QByteArray>& resources();

private:
    static QMap<QString, QByteArray> loadResources();
};

} // namespace Base
