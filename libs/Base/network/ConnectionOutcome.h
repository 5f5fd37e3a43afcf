#pragma once

#include <Base/probe/ProxyFault.h>

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace Base {

/// What the badge at the foot of the window says of a connection that fails, in one table: for each fault, its title
/// and text, whether it sends the user to the proxy settings, and whether it is told even while a plain address
/// answers. A new fault is a value here and a row in the table. Any thread; it holds no state.
class ConnectionOutcome : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// Why requests fail, as far as the user can act on it.
    enum Fault
    {
        /// None is known: the network itself may be down.
        NoFault,
        /// The proxy that is switched on cannot be used as it is set up, and holds every request back.
        ProxyUnusable,
        /// The proxy refused the user name or password.
        ProxyRefusedLogin,
        /// The proxy could not be looked up or connected to.
        ProxyUnreachable,
        /// The proxy broke off, spoke another protocol, or refused the tunnel for a reason of its own.
        ProxyBrokeOff,
        /// Certificates were refused for their dates, as a computer whose clock is far off refuses every one.
        ClockWrong,
    };
    Q_ENUM(Fault)

    /// The fault that a reachability check found: that of the proxy, or else that of the clock.
    static Fault found(ProxyFault proxyFault, bool clockLooksWrong);
    /// The badge's message: "fault", "title", "text", "aboutProxy" (it offers the proxy settings) and "evenIfReachable"
    /// (it is told while the network answers). `proxyProblem`, the proxy's own words of why it cannot be used,
    /// outweighs any fault; `proxyAddress` is the proxy at fault, as "address:port".
    Q_INVOKABLE static QVariantMap message(Base::ConnectionOutcome::Fault fault, const QString& proxyAddress,
                                           const QString& proxyProblem);
    /// Whether a row of the table tells `fault`.
    static bool hasRow(Fault fault);
    /// Whether a row of the table tells the proxy's fault `fault`.
    static bool hasRow(ProxyFault fault);
};

} // namespace Base
