#pragma once

#include <Base/core/SafeSingletonWithArgs.h>
#include <Base/network/ConnectionOutcome.h>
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
    /// What the last check found at fault, told apart from a network that is down: the proxy, which the user mends
    /// in the proxy settings, or the clock. Never `ProxyUnusable`, which the proxy settings know of themselves.
    Q_PROPERTY(Base::ConnectionOutcome::Fault fault READ fault NOTIFY reachableUpdated)
    /// The proxy at fault, as "address:port", as the check used it; empty where none is.
    Q_PROPERTY(QString faultyProxy READ faultyProxy NOTIFY reachableUpdated)

public:
    /// True until a check says otherwise.
    bool reachable() const { return m_probe.reachable(); }
    ConnectionOutcome::Fault fault() const
    {
        return ConnectionOutcome::found(m_probe.proxyFault(), m_probe.clockLooksWrong());
    }
    QString faultyProxy() const { return QString::fromStdString(m_probe.faultyProxy()); }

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
