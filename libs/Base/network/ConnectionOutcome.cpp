#include <Base/network/ConnectionOutcome.h>

#include <QCoreApplication>

#include <algorithm>
#include <optional>

namespace Base {
namespace {

using Fault = ConnectionOutcome::Fault;

// The catalogs hold the texts in the context of the badge that shows them.
constexpr char context[] = "ConnectionLostBadge";

/// What stands for the "%1" of a text.
enum class Name
{
    None,
    ProxyAddress,
    ProxyProblem,
};

/// One fault. A row outweighs those below it.
struct Row
{
    Fault fault;
    /// The proxy's fault that the probe gives for it, where it is one.
    std::optional<ProxyFault> proxyFault;
    const char* title;
    const char* text;
    Name name = Name::None;
    bool aboutProxy = false;
    bool evenIfReachable = false;
};

constexpr const char* proxyUnavailable = QT_TRANSLATE_NOOP("ConnectionLostBadge", "Proxy Unavailable");

constexpr Row rows[] = {
    // A proxy that cannot be used, as a clock far off does for every secure request, holds back every request even
    // where a plain address answers.
    {Fault::ProxyUnusable, std::nullopt, proxyUnavailable, "%1", Name::ProxyProblem, /*aboutProxy=*/true,
     /*evenIfReachable=*/true},
    {Fault::ProxyRefusedLogin, ProxyFault::RefusedLogin,
     QT_TRANSLATE_NOOP("ConnectionLostBadge", "Proxy Authentication Required"),
     QT_TRANSLATE_NOOP("ConnectionLostBadge",
                       "The proxy refused the user name or password. Please check the proxy settings and retry"),
     Name::None, /*aboutProxy=*/true},
    {Fault::ProxyUnreachable, ProxyFault::Unreachable, proxyUnavailable,
     QT_TRANSLATE_NOOP("ConnectionLostBadge",
                       "The proxy %1 takes no connection. Please check the proxy settings and retry"),
     Name::ProxyAddress, /*aboutProxy=*/true},
    {Fault::ProxyBrokeOff, ProxyFault::HandshakeFailed, proxyUnavailable,
     QT_TRANSLATE_NOOP("ConnectionLostBadge", "The proxy %1 broke off the connection or answered as no proxy of its "
                                              "type does. Please check the proxy settings and retry"),
     Name::ProxyAddress, /*aboutProxy=*/true},
    {Fault::ClockWrong, std::nullopt, QT_TRANSLATE_NOOP("ConnectionLostBadge", "Wrong Date and Time"),
     QT_TRANSLATE_NOOP("ConnectionLostBadge", "The computer's date and time look wrong. Please correct them and retry"),
     Name::None, /*aboutProxy=*/false, /*evenIfReachable=*/true},
    {Fault::NoFault, std::nullopt, QT_TRANSLATE_NOOP("ConnectionLostBadge", "Connection Lost"),
     QT_TRANSLATE_NOOP("ConnectionLostBadge", "Please check your Internet access and retry")},
};

const Row* rowOf(Fault fault)
{
    const auto row = std::ranges::find(rows, fault, &Row::fault);
    return row != std::end(rows) ? row : nullptr;
}

const Row* rowOf(ProxyFault fault)
{
    const auto row = std::ranges::find(rows, std::optional(fault), &Row::proxyFault);
    return row != std::end(rows) ? row : nullptr;
}

QString translated(const char* text)
{
    return QCoreApplication::translate(context, text);
}

} // namespace

Fault ConnectionOutcome::found(ProxyFault proxyFault, bool clockLooksWrong)
{
    if (const Row* row = rowOf(proxyFault))
        return row->fault;
    return clockLooksWrong ? Fault::ClockWrong : Fault::NoFault;
}

QVariantMap ConnectionOutcome::message(Fault fault, const QString& proxyAddress, const QString& proxyProblem)
{
    const Row* row = rowOf(proxyProblem.isEmpty() ? fault : Fault::ProxyUnusable);
    if (!row)
        row = rowOf(Fault::NoFault);
    const QString text = translated(row->text);
    const QString name = row->name == Name::ProxyAddress   ? proxyAddress
                         : row->name == Name::ProxyProblem ? proxyProblem
                                                           : QString();
    return {{"fault", row->fault},
            {"title", translated(row->title)},
            {"text", row->name == Name::None ? text : text.arg(name)},
            {"aboutProxy", row->aboutProxy},
            {"evenIfReachable", row->evenIfReachable}};
}

bool ConnectionOutcome::hasRow(Fault fault)
{
    return rowOf(fault) != nullptr;
}

bool ConnectionOutcome::hasRow(ProxyFault fault)
{
    return rowOf(fault) != nullptr;
}

} // namespace Base
