#include <Base/system/Sandbox.h>

#include <Base/core/SettingsWriter.h>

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
    constexpr char group[] = "Sandbox/resources/";
    QMap<QString, QByteArray> table;
    for (const QString& key : SettingsWriter::childKeys(group))
        table.insert(QString::fromUtf8(QByteArray::fromBase64(key.toLatin1())),
                     SettingsWriter::value(group + key).toByteArray());
    return table;
}

} // namespace Base
