#pragma once

namespace Base::Qml {

/// Keeps the QML module "corvane.base" in the program, and registers its meta types when the application object is
/// constructed. Including this header anywhere in a program is enough.
class MetaTypeInit
{
public:
    MetaTypeInit();

private:
    static void registerTypes();
};

// In the header, because the linker would drop an object that only a static library refers to.
static const MetaTypeInit metaTypeInit;

/// Where an engine finds the module's script libraries.
inline constexpr char importPath[] = "qrc:/base/qml";

} // namespace Base::Qml
