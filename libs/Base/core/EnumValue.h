#pragma once

#include <QMetaEnum>

namespace Base {

/// Whether `value` is one of the enumerators of `Enum`, which must be declared with `Q_ENUM` or `Q_ENUM_NS`. For a
/// number read from a file before it is cast to the enumeration.
template <typename Enum>
bool isDeclared(int value)
{
    return QMetaEnum::fromType<Enum>().valueToKey(value) != nullptr;
}

} // namespace Base
