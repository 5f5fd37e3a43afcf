#pragma once

#include <QDBusMessage>
#include <QVariantMap>

namespace Platform {

/// The answer of an object of the program's own on the bus to a call of the standard properties interface, whose
/// properties are all read-only: `Get` and `GetAll` of `interface` are answered from `values`; a property it lacks, a
/// write or another interface get an error that names `owner` ("The menu", "The tray icon").
QDBusMessage answerPropertiesCall(const QDBusMessage& call, const QString& interface, const QVariantMap& values,
                                  const QString& owner);

} // namespace Platform
