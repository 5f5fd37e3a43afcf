#pragma once

namespace AppUtils::Qml {

/// Registers the library's meta types when the application object is constructed. Including this header anywhere in a
/// program is enough.
class MetaTypeInit
{
public:
    MetaTypeInit();

private:
    static void registerTypes();
};

// In the header, because the linker would drop an object that only a static library refers to.
static const MetaTypeInit metaTypeInit;

} // namespace AppUtils::Qml
