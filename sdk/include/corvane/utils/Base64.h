#pragma once

#include <string>
#include <string_view>

namespace corvane::utils {

/// Standard alphabet, with padding.
std::string base64Encode(std::string_view bytes);
std::string base64Encode(const unsigned char* data, int length);

/// Never fails: the data ends at the first "=" or other character outside the alphabet.
std::string base64Decode(std::string_view text);

} // namespace corvane::utils
