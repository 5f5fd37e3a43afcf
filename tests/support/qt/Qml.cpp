#include "Qml.h"

#include <QQmlComponent>
#include <QQmlExpression>

#include <stdexcept>

namespace support {

std::unique_ptr<QObject> createQml(QQmlEngine& engine, const QByteArray& qml, const QVariantMap& properties)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl("qrc:/Test.qml"));
    std::unique_ptr<QObject> object(component.isReady() ? component.createWithInitialProperties(properties) : nullptr);
    if (!object)
        throw std::runtime_error(component.errorString().toStdString());
    return object;
}

QVariant evaluate(QObject& scope, const QString& expression)
{
    QQmlExpression script(qmlContext(&scope), &scope, expression);
    const QVariant value = script.evaluate();
    if (script.hasError())
        throw std::runtime_error((expression + ": " + script.error().description()).toStdString());
    return value;
}

} // namespace support
