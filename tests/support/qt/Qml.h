#pragma once

#include <QQmlEngine>
#include <QVariant>

#include <memory>

namespace support {

/// Makes the object that the QML text describes, with its initial properties. Throws QML's errors.
std::unique_ptr<QObject> createQml(QQmlEngine& engine, const QByteArray& qml, const QVariantMap& properties = {});

/// Makes the object of the QML file at `url`, with its initial properties. Throws QML's errors.
std::unique_ptr<QObject> createQmlFile(QQmlEngine& engine, const QUrl& url, const QVariantMap& properties = {});

/// Calls the function, or sends the signal, of that name of an object of QML, with `arguments` as a script would
/// give them, and gives back what it returns. Throws the script's error, or where the object has no such function.
QVariant call(QObject& object, const char* function, const QVariantList& arguments = {});

/// The value of a script expression, as if it were written in the QML of `scope`. Throws its error.
QVariant evaluate(QObject& scope, const QString& expression);

} // namespace support
