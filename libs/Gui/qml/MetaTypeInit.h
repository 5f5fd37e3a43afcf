#pragma once

#include <Base/qml/MetaTypeInit.h>
#include <Gui/MetaTypeInit.h>

namespace Gui::Qml {

/// Registers the types of the QML module "corvane.gui" when the application object is constructed.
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

/// Where an engine finds the module's components, once `initResources` has been called. They import
/// "corvane.base", so the engine needs `Base::Qml::importPath` too.
inline constexpr char importPath[] = "qrc:/gui/qml";

void initResources();
void cleanupResources();

} // namespace Gui::Qml
