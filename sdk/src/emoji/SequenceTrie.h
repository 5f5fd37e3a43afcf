#pragma once

#include <cstdint>

namespace Emoji {

/// A node of the trie of all emoji texts without their U+FE0F. Its children are neighbours, sorted by code unit.
struct TrieNode
{
    char16_t unit;
    std::uint16_t firstChild;
    std::uint16_t childCount;
    /// The index plus one of the record whose text ends here, or 0.
    std::uint16_t result;
};

/// The root comes first.
extern const TrieNode sequenceTrie[];

} // namespace Emoji
