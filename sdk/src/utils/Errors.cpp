/*
 * Lets kv_errc values travel as boost error codes, through a category with its own name and
 * messages, and adds an exception that carries its own text.
 */
#include <corvane/utils/Errors.h>

namespace corvane::errors {

const char* kv_category_::name() const noexcept
{
    return "corvane.kv";
}

std::string kv_category_::message(int value) const
{
    switch (static_cast<kv_errc>(value)) {
    case kv_errc::file_write_failed:
        return "file write failed";
    case kv_errc::not_enough_space:
        return "not enough space";
    }
    return "unknown kv error";
}

const boost::system::error_category& kv_category()
{
    // Error codes compare equal only when their categories do, so the codes made here all refer to
    // this one object.
    static const kv_category_ category;
    return category;
}

boost::system::error_code make_error_code(kv_errc value)
{
    return {static_cast<int>(value), kv_category()};
}

kv_error::kv_error() : kv_error("corvane sdk error") {}

kv_error::kv_error(std::string text) : m_message(std::move(text)) {}

const char* kv_error::what() const noexcept
{
    return m_message.c_str();
}

} // namespace corvane::errors
