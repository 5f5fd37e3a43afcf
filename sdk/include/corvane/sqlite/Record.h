#pragma once

#include <boost/pfr/core.hpp>
#include <boost/uuid/uuid.hpp>

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

namespace corvane::sqlite {

namespace detail {

template <typename T>
inline constexpr bool isOptional = false;
template <typename T>
inline constexpr bool isOptional<std::optional<T>> = true;

template <typename T>
inline constexpr bool isTuple = false;
template <typename... T>
inline constexpr bool isTuple<std::tuple<T...>> = true;

template <typename T>
concept Integer = std::integral<T> || std::is_enum_v<T>;

template <typename T>
concept Scalar =
    Integer<T> || std::same_as<T, double> || std::same_as<T, std::string> || std::same_as<T, boost::uuids::uuid>;

template <typename T>
concept Field = Scalar<T> ||(isOptional<T>&& Scalar<typename T::value_type>);

template <typename T>
concept Record = isTuple<T> ||(std::is_class_v<T>&& std::is_aggregate_v<T> && !Field<T>);

} // namespace detail

/// What one parameter or column holds: a bool, an integer or an enumeration (INTEGER), a double (REAL), a
/// std::string (TEXT), a uuid (a BLOB of 16 bytes), or a std::optional of one of these (NULL when empty).
template <typename T>
concept Field = detail::Field<std::remove_cvref_t<T>>;

/// Fields addressed by position: a plain struct without bases or constructors, which needs no declaration of any
/// kind, or a std::tuple, such as std::tie makes.
///
///     struct Note { boost::uuids::uuid id; std::string text; std::optional<std::int64_t> due; };
///
///     insert->bind(lock, note);                            // all members, in order
///     update->bind<1, 2, 0>(lock, note);                   // the key last, for a WHERE clause
///     rename->bind(lock, std::tie(note.text, note.id));    // the same by name, or loose values
///     reader->get(lock, note);                             // and back, in the same three ways
template <typename T>
concept Record = detail::Record<std::remove_cvref_t<T>>;

namespace detail {

/// References to the members of a record at the given positions, or to all of them when none is given.
template <std::size_t... Positions, typename R>
auto tieFields(R& record)
{
    if constexpr (sizeof...(Positions) > 0) {
        const auto all = tieFields(record);
        return std::tie(std::get<Positions>(all)...);
    } else if constexpr (isTuple<std::remove_const_t<R>>) {
        return std::apply([](auto&... fields) { return std::tie(fields...); }, record);
    } else {
        return boost::pfr::structure_tie(record);
    }
}

} // namespace detail

} // namespace corvane::sqlite
