#pragma once

#include <QDBusMessage>
#include <QHash>
#include <QString>

#include <optional>

namespace Platform {

/// The methods of an object of the program's own on the bus, with the arguments each takes, by which every call is
/// checked before the object reads its arguments. Qt checks no call to an object that answers its calls itself, and
/// reading an argument as another type than the one that came ends the program: so a call whose arguments are not
/// those of its method never reaches the object.
///
/// The methods are those that the object's description declares, as it answers `Introspect`, and those of the
/// standard interfaces that it answers too: `Introspect` and the properties' `Get`, `GetAll` and `Set`. Made once
/// for each kind of object; any thread may read it.
class BusMethods
{
public:
    /// `introspection` is the object's description, in the bus's XML form.
    explicit BusMethods(const QString& introspection);

    /// The error for `call`, which names `owner` ("The menu"): UnknownMethod for a method that the object has not,
    /// InvalidArgs for arguments other than the method's; none for a call to answer. A call that names no interface
    /// is taken as one of the method of that name.
    std::optional<QDBusMessage> refusal(const QDBusMessage& call, const QString& owner) const;

private:
    /// The signature of the arguments that a method takes, by interface and name.
    QHash<QString, QHash<QString, QString>> m_signatures;
};

} // namespace Platform
