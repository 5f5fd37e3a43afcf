#include <Base/system/Sandbox.h>

#include <QSettings>

namespace Base {

bool Sandbox::startAccessingResource(const QString&)
{
    resources();
    return true;
}

void Sandbox::stopAccessingResource(const QString&) {}

const QMap<QString, QByteArray>& Sandbox::resources()
{
    static const auto table = loadResources();
    return table;
}

QMap<QString, QByteArray> Sandbox::loadResources()
{
    QMap<QString, QByteArray> table;
    QSettings settings;
    settings.beginGroup("Sandbox/resources");
    for (const QString& key : settings.childKeys())
        table.insert(QString::fromUtf8(QByteArray::fromBase64(key.toLatin1())), settings.value(key).toByteArray());
    return table;
}

} // namespace Base
