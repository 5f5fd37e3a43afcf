#include <Base/core/UnsavedSettings.h>

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>

namespace Base {
namespace {

/// The record is its changes, then their hash, which tells a whole record from one cut short or changed.
constexpr auto hashAlgorithm = QCryptographicHash::Sha256;
/// Fixed, so that a later Qt reads what an earlier one wrote.
constexpr auto streamVersion = QDataStream::Qt_6_0;

QByteArray encoded(const QList<SettingsChange>& changes)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    stream << quint32(changes.size());
    for (const auto& [key, value] : changes)
        stream << key << value.has_value() << value.value_or(QVariant());
    return bytes;
}

std::optional<QList<SettingsChange>> decoded(const QByteArray& bytes)
{
    QDataStream stream(bytes);
    stream.setVersion(streamVersion);
    quint32 count = 0;
    stream >> count;
    QList<SettingsChange> changes;
    while (stream.status() == QDataStream::Ok && quint32(changes.size()) < count) {
        SettingsChange change;
        bool set = false;
        QVariant value;
        stream >> change.key >> set >> value;
        if (set)
            change.value = value;
        changes.append(change);
    }
    if (stream.status() != QDataStream::Ok || !stream.atEnd())
        return std::nullopt;
    return changes;
}

} // namespace

QString UnsavedSettings::recordOf(const QString& settingsFile)
{
    return settingsFile + ".unsaved";
}

bool UnsavedSettings::write(const QString& record, const QList<SettingsChange>& changes)
{
    const QByteArray bytes = encoded(changes);
    QFile file(record);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes + QCryptographicHash::hash(bytes, hashAlgorithm)) ==
               bytes.size() + QCryptographicHash::hashLength(hashAlgorithm);
}

std::optional<QList<SettingsChange>> UnsavedSettings::read(const QString& record)
{
    // Only a file: a pipe or a device in its place would hold the start for as long as nobody writes to it.
    if (!QFileInfo(record).isFile())
        return std::nullopt;
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    const qsizetype hashLength = QCryptographicHash::hashLength(hashAlgorithm);
    if (bytes.size() < hashLength)
        return std::nullopt;
    const QByteArray changes = bytes.first(bytes.size() - hashLength);
    if (QCryptographicHash::hash(changes, hashAlgorithm) != bytes.last(hashLength))
        return std::nullopt;
    return decoded(changes);
}

} // namespace Base
