#pragma once

#include <QQmlEngine>
#include <QVariant>

#include <memory>

namespace support {

/// Makes the object that the QML text describes, with its initial properties. Throws QML's errors.
std::unique_ptr<QObject> createQml(QQmlEngine& engine, const QByteArray& qml, const QVariantMap& properties = {});

/// The value of a script expression, as if it were written in the QML of `scope`. Throws its error.
QVariant evaluate(QObject& scope, const QString& expression);

} // namespace support
