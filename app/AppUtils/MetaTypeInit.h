#pragma once

namespace AppUtils::Qml {

/// Registers the QML module "corvane.feedback", and the library's part of "corvane.application", when the application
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

} // namespace AppUtils::Qml
