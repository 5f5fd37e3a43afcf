#pragma once

#include <Base/core/SafeSingletonWithArgs.h>
#include <Base/probe/ReachabilityProbe.h>

#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace Base {

/// The application's one view of whether the internet can be reached: see `ReachabilityProbe`. It checks the
/// given URLs, then a public connectivity-check address. GUI thread only, except for `reachable`.
///
/// It is deleted with the application object, which must therefore go before the HTTP context's pool stops.
class NetworkReachability : public SafeSingletonWithArgs<NetworkReachability>
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reachable READ reachable NOTIFY reachableChanged)
    /// Each told apart from a network that is down, so that the user is sent to the proxy settings.
    Q_PROPERTY(bool proxyRefusedLogin READ proxyRefusedLogin NOTIFY reachableUpdated)
    Q_PROPERTY(bool proxyUnreachable READ proxyUnreachable NOTIFY reachableUpdated)
    Q_PROPERTY(bool proxyHandshakeFailed READ proxyHandshakeFailed NOTIFY reachableUpdated)
    /// The proxy at fault, as "address:port", as the check used it; empty where none is.
    Q_PROPERTY(QString faultyProxy READ faultyProxy NOTIFY reachableUpdated)
    /// Told apart too: a computer whose clock is far off refuses every certificate, which only the user can mend.
    Q_PROPERTY(bool clockLooksWrong READ clockLooksWrong NOTIFY reachableUpdated)

public:
    /// True until a check says otherwise.
    bool reachable() const { return m_probe.reachable(); }
    /// Whether the last check failed because the user's proxy refused the user name or password.
    bool proxyRefusedLogin() const { return m_probe.proxyFault() == ProxyFault::RefusedLogin; }
    /// Whether it failed because the proxy could not be looked up or connected to.
    bool proxyUnreachable() const { return m_probe.proxyFault() == ProxyFault::Unreachable; }
    /// Whether it failed because the proxy broke off, spoke another protocol, or refused the tunnel for a reason of
    /// its own.
    bool proxyHandshakeFailed() const { return m_probe.proxyFault() == ProxyFault::HandshakeFailed; }
    QString faultyProxy() const { return QString::fromStdString(m_probe.faultyProxy()); }
    /// Whether the last check met a certificate refused for its dates.
    bool clockLooksWrong() const { return m_probe.clockLooksWrong(); }

    /// Abandons the running check or wait and starts a check at once.
    Q_INVOKABLE void checkNow() { m_probe.checkNow(); }

signals:
    void reachableChanged();
    /// A check has finished, whatever its result. Follows `reachableChanged`.
    void reachableUpdated();

protected:
    NetworkReachability(const corvane::http::HttpApplicationContext& context, const QStringList& urls,
                        const ProbeTimings& timings = {});

private:
    ReachabilityProbe m_probe;
};

} // namespace Base
