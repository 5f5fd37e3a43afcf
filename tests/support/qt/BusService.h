#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace support {

/// Plays a service of the desktop on the session bus, or another, from a connection and a thread of its own.
class BusService : public QDBusVirtualObject
{
public:
    /// Gives the reply to a call, or an empty message to leave it unanswered.
    using Answer = std::function<QDBusMessage(const QDBusMessage& call)>;

    /// Answers the calls to `path` and below it.
    BusService(const QString& name, Answer answer, QDBusConnection::BusType bus = QDBusConnection::SessionBus,
               const QString& path = "/org")
        : BusService(name, std::move(answer), QDBusConnection::connectToBus(bus, name), path)
    {}

    /// On the bus at `address`, in the form of the bus address variables, which the bus library reads only once.
    BusService(const QString& name, Answer answer, const std::string& address, const QString& path)
        : BusService(name, std::move(answer), QDBusConnection::connectToBus(QString::fromStdString(address), name),
                     path)
    {}

    BusService(const QString& name, Answer answer, QDBusConnection bus, const QString& path)
        : m_answer(std::move(answer)), m_bus(std::move(bus)), m_path(path)
    {
        EXPECT_TRUE(m_bus.registerVirtualObject(m_path, this, QDBusConnection::SubPath));
        moveToThread(&m_thread);
        m_thread.start();
        EXPECT_TRUE(m_bus.registerService(name));
    }

    ~BusService() override
    {
        m_bus.unregisterService(m_bus.name());
        m_bus.unregisterObject(m_path);
        m_thread.quit();
        m_thread.wait();
    }

    /// Sends a message of the service's own, such as a signal, from its connection.
    bool send(const QDBusMessage& message) const { return m_bus.send(message); }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& call, const QDBusConnection& bus) override
    {
        if (const QDBusMessage reply = m_answer(call); reply.type() != QDBusMessage::InvalidMessage)
            bus.send(reply);
        return true;
    }

private:
    Answer m_answer;
    QDBusConnection m_bus;
    QString m_path;
    QThread m_thread;
};

} // namespace support
