#pragma once

#include <memory>

namespace corvane {

/// Holds the one weak self-reference of an object, however many of its bases want it.
class StdMultipleInheritableEnableSharedFromThis
    : public std::enable_shared_from_this<StdMultipleInheritableEnableSharedFromThis>
{
public:
    virtual ~StdMultipleInheritableEnableSharedFromThis() = default;
};

/// A `std::enable_shared_from_this` that a class may inherit more than once. Inherit it publicly.
/// Both functions throw `std::bad_weak_ptr` while no shared pointer owns the object.
template <class T>
class std_inheritable_enable_shared_from_this : public virtual StdMultipleInheritableEnableSharedFromThis
{
public:
    std::shared_ptr<T> shared_from_this()
    {
        return std::dynamic_pointer_cast<T>(StdMultipleInheritableEnableSharedFromThis::shared_from_this());
    }

    std::shared_ptr<const T> shared_from_this() const
    {
        return std::dynamic_pointer_cast<const T>(StdMultipleInheritableEnableSharedFromThis::shared_from_this());
    }

    std::weak_ptr<T> weak_from_this() { return shared_from_this(); }
    std::weak_ptr<const T> weak_from_this() const { return shared_from_this(); }
};

} // namespace corvane
