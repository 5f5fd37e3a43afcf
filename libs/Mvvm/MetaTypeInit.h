#pragma once

namespace Mvvm::Qml {

/// Keeps the QML module "corvane.mvvm", whose singleton "Dialog" is the dialog host, in the program; the module's own
/// registration declares its types. Including this header anywhere in a program is enough.
class MetaTypeInit
{
public:
    MetaTypeInit();
};

// In the header, because the linker would drop an object that only a static library refers to.
static const MetaTypeInit metaTypeInit;

} // namespace Mvvm::Qml
