#pragma once

namespace Feedback {

/// Registers the library's value types when the application object is constructed, and keeps the QML module
/// "corvane.feedback" in the program. Including this header anywhere in a program is enough.
class MetaTypeInit
{
public:
    MetaTypeInit();

private:
    static void registerTypes();
};

// In the header, because the linker would drop an object that only a static library refers to.
static const MetaTypeInit metaTypeInit;

} // namespace Feedback
