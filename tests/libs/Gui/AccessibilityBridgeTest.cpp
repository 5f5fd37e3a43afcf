#include <Gui/accessibility/AccessibilityBridge.h>
#include <support/Buses.h>
#include <support/EnvironmentTable.h>

#include <QAccessible>

#include <gtest/gtest.h>

namespace {

// Every resolution of a host name and every local time reads the environment's table without a lock, on whichever
// thread asks: a variable added or removed while the program runs may move or shift that table under them.
TEST(AccessibilityBridge, ASilentBusLeavesTheEnvironmentsTableAsTheStartPreparedIt)
{
    constexpr char addressVariable[] = "AT_SPI_BUS_ADDRESS";
    qunsetenv(addressVariable);
    // Never destroyed: the question to it is given up, not answered.
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString((new support::SilentBus)->address()));
    Gui::AccessibilityBridge::prepareEnvironment();
    const support::EnvironmentTable before = support::environmentTable();

    Gui::AccessibilityBridge::begin();
    Gui::AccessibilityBridge::make();

    EXPECT_EQ(support::environmentTable().place, before.place) << "the environment's table moved";
    EXPECT_EQ(support::environmentTable().variables, before.variables) << "a variable was added or removed";
    // The program's children look for the desktop's bus themselves, as with no address at all.
    EXPECT_EQ(qgetenv(addressVariable), QByteArray());
    EXPECT_FALSE(QAccessible::isActive());
}

} // namespace
