/*
 * Makes QML objects and runs script on them, turning the errors that Qt reports by state or return
 * value into `std::runtime_error`. Both ways of making an object end in `create`, which hands
 * ownership to the caller. `call` and `evaluate` need an object that belongs to an engine or a QML
 * context.
 */
#include "Qml.h"

#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlExpression>

#include <stdexcept>

namespace support {

namespace {

std::unique_ptr<QObject> create(QQmlComponent& component, const QVariantMap& properties)
{
    // Nothing here waits for loading, so a component that is still loading fails like one with
    // errors.
    std::unique_ptr<QObject> object(component.isReady() ? component.createWithInitialProperties(properties) : nullptr);
    if (!object)
        throw std::runtime_error(component.errorString().toStdString());
    return object;
}

} // namespace

std::unique_ptr<QObject> createQml(QQmlEngine& engine, const QByteArray& qml, const QVariantMap& properties)
{
    QQmlComponent component(&engine);
    // The address serves as the base for relative addresses in the text and names it in error
    // messages.
    component.setData(qml, QUrl("qrc:/Test.qml"));
    return create(component, properties);
}

std::unique_ptr<QObject> createQmlFile(QQmlEngine& engine, const QUrl& url, const QVariantMap& properties)
{
    QQmlComponent component(&engine, url);
    return create(component, properties);
}

QVariant call(QObject& object, const char* function, const QVariantList& arguments)
{
    QJSEngine* const engine = qjsEngine(&object);
    if (!engine)
        throw std::runtime_error(std::string(function) + ": the object belongs to no engine");
    const QJSValue self = engine->toScriptValue(&object);
    // Looked up as a script would, so functions written in QML, invokable methods and signals are
    // all found.
    const QJSValue callee = self.property(function);
    if (!callee.isCallable())
        throw std::runtime_error(std::string(function) + ": no such function of " + object.metaObject()->className());
    QJSValueList values;
    for (const QVariant& argument : arguments)
        values << engine->toScriptValue(argument);
    const QJSValue result = callee.callWithInstance(self, values);
    // True for a thrown error, but also for a function that returns an Error object.
    if (result.isError())
        throw std::runtime_error(std::string(function) + ": " + result.toString().toStdString());
    return result.toVariant();
}

QVariant evaluate(QObject& scope, const QString& expression)
{
    // The context resolves ids and context properties, and the scope object its own properties.
    QQmlExpression script(qmlContext(&scope), &scope, expression);
    const QVariant value = script.evaluate();
    if (script.hasError())
        throw std::runtime_error((expression + ": " + script.error().description()).toStdString());
    return value;
}

} // namespace support
