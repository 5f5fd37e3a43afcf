#pragma once

#include <map>
#include <string>

namespace corvane::jsmn {

using FlatObject = std::map<std::string, std::string>;

/// The members of a JSON object as texts; empty for a broken text. A nested member gets a dotted key, and of
/// repeated keys, as of an array's items, the last one wins.
FlatObject parseFlatObject(const std::string& text);

/// A compact JSON object of strings.
std::string writeFlatObject(const FlatObject& members);

} // namespace corvane::jsmn
