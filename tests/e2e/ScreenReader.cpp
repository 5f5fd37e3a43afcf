/*
 * Walks the tree of accessible objects breadth first and gathers what is shown there, along with a
 * line for each fault. `read` goes down through shown objects only and hands each hidden one it
 * meets to `hiddenButFocusable`, which searches that branch instead. `shownTexts` runs `read` on
 * each application, while `findShown` does a walk of its own that ends at the first match. Each
 * name, role, state and child list is a separate call on the bus, so the tree can change in the
 * middle of a walk. `startAccessibilityBus` gives the address that a `ScreenReader` needs to
 * connect.
 */
#include "ScreenReader.h"

#include <support/Wait.h>

#include <QRegularExpression>

#include <algorithm>

namespace e2e {

bool interactiveRole(uint role)
{
    // A role missing from this list counts as interactive. 67 is `unknownRole`, so a focusable
    // object of that role gets two faults in `read`.
    static const QList<uint> inert{20, 29, 30, 39, 67, 85};
    return !inert.contains(role);
}

namespace {

/// A line for each object at or below `unshown`, which is not on the screen, that is not visible and says it may take
/// the keyboard all the same. The bus tells what is hidden and what is scrolled out of sight alike.
QStringList hiddenButFocusable(const ScreenReader& reader, const Node& unshown, const QString& here)
{
    QStringList faults;
    QList<std::pair<Node, QString>> pending{{unshown, here}};
    while (!pending.isEmpty()) {
        const auto [node, path] = pending.takeFirst();
        // An object that is visible but not showing, such as one scrolled out of sight, passes.
        if (reader.hasState(node, focusableState) && !reader.hasState(node, visibleState))
            faults << "focusable though hidden: " + path;
        for (const Node& child : reader.children(node))
            pending << std::pair{
                child, QString("%1 > '%2' (role %3)").arg(path.left(200), reader.name(child)).arg(reader.role(child))};
    }
    return faults;
}

} // namespace

Reading read(const ScreenReader& reader, const Node& root, const QString& secret)
{
    // Matches "<b>" and "&amp;", but not "a < b", where a space follows the bracket, nor "&#39;".
    static const QRegularExpression markup("<[a-zA-Z/][^>]*>|&[a-z]+;");
    // Arrows and the like, which a view draws beside a text.
    static const QRegularExpression symbol("[\\x{2190}-\\x{21FF}\\x{25A0}-\\x{25FF}]");
    Reading reading;
    QList<std::pair<Node, QString>> pending{{root, QString()}};
    while (!pending.isEmpty()) {
        const auto [node, path] = pending.takeFirst();
        const QString name = reader.name(node);
        const uint role = reader.role(node);
        const QString here = QString("%1 > '%2' (role %3)").arg(path, name).arg(role);
        // Nothing at or below a hidden object reaches the names or descriptions; only its faults
        // are kept.
        if (!reader.hasState(node, showingState)) {
            reading.faults << hiddenButFocusable(reader, node, here);
            continue;
        }
        const QList<Node> children = reader.children(node);
        // Also true of a window without children, since `none_of` holds for an empty list.
        if (windowRoles.contains(role) && std::none_of(children.begin(), children.end(), [&](const Node& child) {
                return reader.hasState(child, showingState);
            }))
            reading.faults << "a window with nothing shown in it: " + here;
        reading.names << name;
        reading.descriptions << reader.description(node);
        if (role == alertRole)
            reading.alerts << name;
        const bool focusable = reader.hasState(node, focusableState);
        if (focusable && name.trimmed().isEmpty())
            reading.faults << "no name: " + here;
        if (!reader.hasState(node, enabledState)) {
            reading.greyed << name;
            if (focusable)
                reading.faults << "focusable though greyed: " + here;
        }
        if (name.contains(markup))
            reading.faults << "markup in the name: " + here;
        if (name.contains(symbol))
            reading.faults << "a drawn symbol in the name: " + here;
        // A focusable list without a name is reported here and as "no name" above.
        if (name.trimmed().isEmpty() && namedRoles.contains(role))
            reading.faults << "a place with no name: " + here;
        if (role == unknownRole)
            reading.faults << "no known role: " + here;
        // `secret` must not be empty, as every string contains the empty one.
        if (name.contains(secret) || reader.text(node).contains(secret))
            reading.faults << "the secret is read out: " + here;
        reading.hasPasswordText = reading.hasPasswordText || role == passwordTextRole;
        if (reader.hasState(node, focusedState))
            reading.focused << here;
        if (focusable && !interactiveRole(role))
            reading.faults << "focusable but not a control: " + here;
        // The cut keeps paths short in deep trees: the outermost ancestors stay, and the nearer
        // ones drop out.
        for (const Node& child : children)
            pending << std::pair{child, here.left(200)};
    }
    return reading;
}

QStringList shownTexts(const ScreenReader& reader)
{
    QStringList texts;
    for (const Node& application : reader.applications()) {
        // No secret is at stake here: a character that no text holds.
        const Reading reading = read(reader, application, "\x01");
        texts << reading.names << reading.descriptions;
    }
    return texts;
}

std::optional<Node> findShown(const ScreenReader& reader, const QString& name, std::optional<uint> role)
{
    QList<Node> pending = reader.applications();
    while (!pending.isEmpty()) {
        const Node node = pending.takeFirst();
        // Drops the whole branch, so a match below a hidden object is not found.
        if (!reader.hasState(node, showingState))
            continue;
        // The name must match exactly, and the role is asked for only once it does.
        if (reader.name(node) == name && (!role || reader.role(node) == *role))
            return node;
        pending << reader.children(node);
    }
    return std::nullopt;
}

QString startAccessibilityBus(std::unique_ptr<support::Process>& launcher)
{
    launcher = std::make_unique<support::Process>(
        support::Command{"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"});
    QString address;
    // Asks again until an address comes; an error reply or an empty address counts as no answer
    // yet.
    const bool answered = support::waitUntil([&] {
        const QDBusMessage reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
        // Not yet there while the launcher starts.
        if (reply.type() == QDBusMessage::ReplyMessage)
            address = reply.arguments().value(0).toString();
        return !address.isEmpty();
    });
    return answered ? address : QString();
}

} // namespace e2e
