#pragma once

#include <Gui/accessibility/WrappedAccessible.h>

namespace Gui {

/// The base of `Wrapper`, a wrapped interface of each object of the class `Object`: it is made with the object and
/// the interface that it wraps, and put before the factories that are installed by `install`.
template <typename Wrapper, typename Object>
class WrappedAccessibleOf : public WrappedAccessible
{
public:
    using WrappedAccessible::WrappedAccessible;

    /// Makes every object of the class use `Wrapper`, over the interface that it had. The factory installed last is
    /// asked first, so call it after the factories whose interfaces it wraps. Safe to call more than once.
    static void install() { installFirst<Wrapper, Object>(); }

protected:
    /// The object; null once it has been destroyed.
    Object* typedObject() const { return static_cast<Object*>(object()); }
};

} // namespace Gui
