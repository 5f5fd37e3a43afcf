#pragma once

#include <cstdint>

// The constant data behind the emoji entries, written by scripts/generate-emoji-table.

namespace Emoji {

/// One emoji, packed. Record i becomes entry i.
struct SequenceRecord
{
    std::uint8_t bytes[6];

    /// For a skin-tone variant the index of its base record plus one, otherwise 0.
    constexpr int base() const { return (bytes[0] | bytes[1] << 8) & 0x0FFF; }
    /// In code units.
    constexpr int textLength() const { return bytes[2] & 0x3F; }
    constexpr std::uint16_t column() const { return bytes[3] & 0x3F; }
    constexpr std::uint16_t row() const { return bytes[4] & 0x3F; }
    constexpr bool needsSelector() const { return bytes[4] & 0x40; }
    constexpr bool hasSkinTones() const { return bytes[4] & 0x80; }
};

extern const SequenceRecord sequenceRecords[2168];
/// The texts of all records, back to back.
extern const char16_t sequenceText[7584];
/// The indexes of the base records, ascending. The sections are consecutive slices of it.
extern const std::uint16_t sectionIndexes[1433];

} // namespace Emoji
