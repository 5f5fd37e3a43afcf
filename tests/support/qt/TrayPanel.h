#pragma once

#include <support/Wait.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <gtest/gtest.h>

#include <vector>

namespace support {

/// A desktop's panel as it reads and clicks a tray icon on the session bus, from a connection of its own. Its calls do
/// not wait on the calling thread, which may be the icon's own.
class TrayPanel
{
public:
    /// One entry of the icon's menu: its number, by which it is clicked, and what the panel draws of it.
    struct MenuEntry
    {
        int id = 0;
        QVariantMap properties;
    };

    /// The answer to a call to the icon under the bus name `icon`.
    QDBusMessage ask(const QString& icon, const QString& path, const QString& interface, const QString& member,
                     const QVariantList& arguments = {}) const
    {
        auto call = QDBusMessage::createMethodCall(icon, path, interface, member);
        call.setArguments(arguments);
        QDBusPendingCallWatcher answer(m_connection.asyncCall(call));
        EXPECT_TRUE(waitUntil([&] { return answer.isFinished(); })) << member.toStdString();
        return answer.reply();
    }

    /// The icon's property `name`, as its variant holds it.
    QVariant property(const QString& icon, const QString& name) const
    {
        const QDBusMessage answer = ask(icon, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                                        {"org.kde.StatusNotifierItem", name});
        EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
        return answer.arguments().value(0).value<QDBusVariant>().variant();
    }

    /// The title of the icon's tooltip, of the form (sa(iiay)ss): an icon's name, its pictures, the title, a text.
    QString toolTip(const QString& icon) const
    {
        const QDBusArgument tip = property(icon, "ToolTip").value<QDBusArgument>();
        QString iconName, title, description;
        tip.beginStructure();
        tip >> iconName;
        tip.beginArray();
        while (!tip.atEnd()) {
            int width = 0, height = 0;
            QByteArray pixels;
            tip.beginStructure();
            tip >> width >> height >> pixels;
            tip.endStructure();
        }
        tip.endArray();
        tip >> title >> description;
        return title;
    }

    /// The entries below the menu's root, as the panel draws them: the layout is (u(ia{sv}av)), the revision and the
    /// root, whose children are each (ia{sv}av) in a variant.
    std::vector<MenuEntry> menu(const QString& icon) const
    {
        const QDBusMessage layout =
            ask(icon, "/MenuBar", "com.canonical.dbusmenu", "GetLayout", {0, -1, QStringList()});
        EXPECT_EQ(layout.type(), QDBusMessage::ReplyMessage) << layout.errorMessage().toStdString();
        const QDBusArgument root = layout.arguments().value(1).value<QDBusArgument>();
        MenuEntry entry;
        root.beginStructure();
        root >> entry.id >> entry.properties;
        std::vector<MenuEntry> entries;
        root.beginArray();
        while (!root.atEnd()) {
            QDBusVariant child;
            root >> child;
            const QDBusArgument item = child.variant().value<QDBusArgument>();
            item.beginStructure();
            item >> entry.id >> entry.properties;
            entries.push_back(entry);
        }
        return entries;
    }

    /// Clicks the menu's entry `id`, and gives the icon's answer.
    QDBusMessage click(const QString& icon, int id) const
    {
        return ask(icon, "/MenuBar", "com.canonical.dbusmenu", "Event",
                   {id, "clicked", QVariant::fromValue(QDBusVariant(0)), 0u});
    }

private:
    const QDBusConnection m_connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "panel");
};

} // namespace support
