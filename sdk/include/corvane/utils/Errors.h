#pragma once

#include <boost/exception/exception.hpp>
#include <boost/system/error_code.hpp>
#include <boost/throw_exception.hpp>

#include <exception>
#include <string>

namespace corvane::errors {

/// Why a download could not be stored. Converts to a `boost::system::error_code` of `kv_category()`.
enum class kv_errc
{
    file_write_failed = 1,
    not_enough_space = 2,
};

/// The category "corvane.kv" of storage failures.
class kv_category_ final : public boost::system::error_category
{
public:
    using error_category::message;

    const char* name() const noexcept override;
    std::string message(int value) const override;
};

const boost::system::error_category& kv_category();
boost::system::error_code make_error_code(kv_errc value);

/// The root of the SDK's exceptions. They are thrown through `boost::throw_exception`, with
/// Boost.Exception fields for the details. Do not inherit it virtually: the wrapper that Boost throws would construct
/// it afresh and lose the message.
struct kv_error : virtual boost::exception, virtual std::exception
{
    kv_error();
    explicit kv_error(std::string text);

    const char* what() const noexcept override;

private:
    std::string m_message;
};

struct error : kv_error
{
    explicit error(std::string text = "error") : kv_error(std::move(text)) {}
};

struct bad_alloc : kv_error
{
    explicit bad_alloc(std::string text = "bad alloc") : kv_error(std::move(text)) {}
};

struct failure : kv_error
{
    explicit failure(std::string text = "failure") : kv_error(std::move(text)) {}
};

struct invalid_argument : kv_error
{
    explicit invalid_argument(std::string text = "invalid argument") : kv_error(std::move(text)) {}
};

struct invalid_operation : kv_error
{
    explicit invalid_operation(std::string text = "invalid operation") : kv_error(std::move(text)) {}
};

struct invalid_pointer : kv_error
{
    explicit invalid_pointer(std::string text = "invalid pointer") : kv_error(std::move(text)) {}
};

struct unexpected : kv_error
{
    explicit unexpected(std::string text = "unexpected") : kv_error(std::move(text)) {}
};

namespace media {

struct error : kv_error
{
    explicit error(std::string text = "media error") : kv_error(std::move(text)) {}
};

} // namespace media

} // namespace corvane::errors

template <>
struct boost::system::is_error_code_enum<corvane::errors::kv_errc> : std::true_type
{};
