#pragma once

namespace Base::Qml {

/// Registers the types of the QML module "corvane.base" when the application object is constructed.
/// Including this header anywhere in a program is enough.
class MetaTypeInit
{
public:
    MetaTypeInit();

private:
    static void registerTypes();
};

// In the header, because the linker would drop an object that only a static library refers to.
static const MetaTypeInit metaTypeInit;

/// Where an engine finds the module's script libraries, once `initResources` has been called.
inline constexpr char importPath[] = "qrc:/base/qml";

void initResources();
void cleanupResources();

} // namespace Base::Qml
