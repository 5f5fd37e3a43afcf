/*
 * Turns an object's introspection XML into a table from interface and method to argument
 * signature, then holds calls against it. The constructor fills the table and `refusal` only reads
 * it, comparing whole signature strings, so that no argument has to be read to judge a call.
 */
#include <Platform/BusMethods.h>

#include <QXmlStreamReader>

namespace Platform {
namespace {

constexpr char introspectable[] = "org.freedesktop.DBus.Introspectable";
constexpr char properties[] = "org.freedesktop.DBus.Properties";

/// The arguments that each method of the description takes, by interface and name.
QHash<QString, QHash<QString, QString>> signaturesOf(const QString& introspection)
{
    QHash<QString, QHash<QString, QString>> signatures;
    QXmlStreamReader reader(introspection);
    QString interface;
    QString method;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == u"interface") {
            interface = attributes.value("name").toString();
            method.clear();
        } else if (reader.name() == u"method") {
            method = attributes.value("name").toString();
            // Enters the method before any argument is seen, so that one without arguments is
            // known too, with an empty signature.
            signatures[interface][method];
        } else if (reader.name() == u"signal") {
            // Otherwise the signal's arguments would be added to the method declared before it.
            method.clear();
        } else if (reader.name() == u"arg" && !method.isEmpty() && attributes.value("direction") != u"out") {
            // An argument that states no direction counts as taken by the method; types s and then
            // v give "sv".
            signatures[interface][method] += attributes.value("type");
        }
    }
    Q_ASSERT_X(!reader.hasError(), "BusMethods", qPrintable(reader.errorString()));
    return signatures;
}

} // namespace

BusMethods::BusMethods(const QString& introspection) : m_signatures(signaturesOf(introspection))
{
    // Assigned, not appended: a description that declares these methods itself does not end with a
    // doubled signature such as "ssss" for `Get`.
    m_signatures[introspectable]["Introspect"] = "";
    m_signatures[properties]["Get"] = "ss";
    m_signatures[properties]["GetAll"] = "s";
    m_signatures[properties]["Set"] = "ssv";
}

std::optional<QDBusMessage> BusMethods::refusal(const QDBusMessage& call, const QString& owner) const
{
    const QString member = call.member();
    // Unset means that no such method is found; an empty string is a method that takes no
    // arguments.
    std::optional<QString> expected;
    for (auto interface = m_signatures.cbegin(); interface != m_signatures.cend() && !expected; ++interface) {
        if (call.interface().isEmpty() || call.interface() == interface.key())
            if (const auto method = interface->constFind(member); method != interface->cend())
                expected = *method;
    }
    if (!expected)
        return call.createErrorReply(QDBusError::UnknownMethod, owner + " has no method " + member);
    if (call.signature() != *expected)
        return call.createErrorReply(QDBusError::InvalidArgs,
                                     QString("%1's method %2 takes the arguments (%3), not (%4)")
                                         .arg(owner, member, *expected, call.signature()));
    return std::nullopt;
}

} // namespace Platform
