#pragma once

namespace Notification {

/// Keeps the QML module "corvane.notification" in the program, and registers its meta types when the application
/// object is constructed. Including this header anywhere in a program is enough.
class MetaTypeInit
{
public:
    MetaTypeInit();

private:
    static void registerTypes();
};

// In the header, because the linker would drop an object that only a static library refers to.
static const MetaTypeInit metaTypeInit;

/// Where an engine finds the module's components.
inline constexpr char importPath[] = "qrc:/notification/Gui";

} // namespace Notification
