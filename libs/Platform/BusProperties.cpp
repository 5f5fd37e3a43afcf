/*
 * Answers a properties call from the map it is given, checking the interface first, then the
 * member and the property's name.
 */
#include <Platform/BusProperties.h>

#include <QDBusVariant>

namespace Platform {

QDBusMessage answerPropertiesCall(const QDBusMessage& call, const QString& interface, const QVariantMap& values,
                                  const QString& owner)
{
    const QString asked = call.arguments().value(0).toString();
    if (asked != interface)
        return call.createErrorReply(QDBusError::UnknownInterface, owner + " has no interface " + asked);
    if (call.member() == "GetAll")
        return call.createReply(QVariant::fromValue(values));
    const QString name = call.arguments().value(1).toString();
    // `Set` ends here even for a property that exists, as does `Get` for an unknown name.
    if (call.member() != "Get" || !values.contains(name))
        return call.createErrorReply(QDBusError::PropertyReadOnly, owner + "'s property " + name + " is not to be had");
    // `Get` returns a variant on the bus, hence the wrapping.
    return call.createReply(QVariant::fromValue(QDBusVariant(values.value(name))));
}

} // namespace Platform
