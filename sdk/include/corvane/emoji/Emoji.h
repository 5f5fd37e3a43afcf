#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

/// A fixed set of emoji, up to Unicode 9, and their recognition in text. Everything here may be called from any
/// thread. Entries exist once Init() has run; until then look-ups find none and split() throws.
namespace Emoji {

/// One emoji. Entries last until the process ends and never change.
struct Entry
{
    QString text;
    /// The cell in a grid of 40 columns.
    std::uint16_t column = 0;
    std::uint16_t row = 0;
    /// The full form is `text` followed by U+FE0F.
    bool needsSelector = false;
    /// The next five entries are this one's skin-tone variants.
    bool hasSkinTones = false;
    /// For a skin-tone variant, the entry that it varies.
    const Entry* base = nullptr;
};

using EntryList = std::vector<const Entry*>;

/// Builds the entries. Later calls do nothing.
void Init();

/// The emoji of a UTF-8 text, in order and as the table spells them. Emoticons do not count.
std::vector<std::string> split(const std::string& text);

/// Null for an index outside the table.
const Entry* entryByIndex(int index);

/// The index plus one of the longest emoji that starts the range, or 0. A match stores its length in code units
/// through `length`, unless that is null. One U+FE0F is taken after any code unit. Needs no Init().
int findSequenceIndex(const QChar* begin, const QChar* end, int* length = nullptr);
const Entry* sequenceAt(const QChar* begin, const QChar* end, int* length = nullptr);

/// The same for the emoji that an ASCII emoticon, such as ":-)", stands for.
int findEmoticonIndex(const QChar* begin, const QChar* end, int* length = nullptr);
const Entry* emoticonAt(const QChar* begin, const QChar* end, int* length = nullptr);

/// The sections of a picker: people, nature, food, activities, travel, objects, symbols and flags. They list every
/// entry but the skin-tone variants. A section beyond the last is empty.
inline constexpr unsigned kSectionCount = 7;
int sectionSize(unsigned section);
EntryList sectionEntries(unsigned section);
/// All sections, back to back.
EntryList allSectionEntries();
/// A part of allSectionEntries(), cut at its end.
EntryList sectionSlice(int offset, int count);

} // namespace Emoji
