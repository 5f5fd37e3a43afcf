#pragma once

#include <Base/qml/MetaTypeInit.h>
#include <Gui/MetaTypeInit.h>

namespace Gui::Qml {

/// Keeps the QML module "corvane.gui" in the program, and registers its meta types when the application object is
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

/// Where an engine finds the module's components. They import
/// "corvane.base", so the engine needs `Base::Qml::importPath` too.
inline constexpr char importPath[] = "qrc:/gui/qml";

} // namespace Gui::Qml
