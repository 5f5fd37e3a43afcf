/*
 * Builds the table of emoji entries once from static records and serves it by index or by section.
 * Init() must run first: until it has finished, lookups give null or an empty list. Sections are
 * consecutive runs of one index list, so a section's offset is the sum of the sizes before it.
 */
#include <corvane/emoji/Emoji.h>
#include <corvane/emoji/SequenceTable.h>

#include <array>
#include <atomic>
#include <mutex>
#include <numeric>

namespace Emoji {

namespace {

constexpr std::array<int, kSectionCount> kSectionSizes = {291, 159, 86, 80, 119, 173, 525};
// A section size that no longer fits the index list would shift every later section, so the build
// stops here.
static_assert(std::accumulate(kSectionSizes.begin(), kSectionSizes.end(), 0) == std::ssize(sectionIndexes));

constinit std::vector<Entry> entries;
constinit std::atomic<bool> initialized = false;

void buildEntries()
{
    // Variants point at their base, so the storage must never move.
    entries.reserve(std::size(sequenceRecords));
    const auto* text = reinterpret_cast<const QChar*>(sequenceText);
    for (const SequenceRecord& record : sequenceRecords) {
        // The text is not copied but points into sequenceText. A base is stored as index plus one,
        // 0 meaning none, and must stand earlier in the records.
        entries.push_back({
            .text = QString::fromRawData(text, record.textLength()),
            .column = record.column(),
            .row = record.row(),
            .needsSelector = record.needsSelector(),
            .hasSkinTones = record.hasSkinTones(),
            .base = record.base() ? &entries[record.base() - 1] : nullptr,
        });
        // The texts lie end to end without separators, so each length leads to the next text.
        text += record.textLength();
    }
    // Set last, so that a thread that sees true also sees the finished entries.
    initialized = true;
}

} // namespace

void Init()
{
    static std::once_flag once;
    std::call_once(once, buildEntries);
}

const Entry* entryByIndex(int index)
{
    return initialized && index >= 0 && index < std::ssize(entries) ? &entries[index] : nullptr;
}

int sectionSize(unsigned section)
{
    return section < kSectionCount ? kSectionSizes[section] : 0;
}

EntryList sectionEntries(unsigned section)
{
    if (section >= kSectionCount)
        return {};
    // Section 1 starts at 291 and holds 159 entries, positions 291 to 449.
    return sectionSlice(std::accumulate(kSectionSizes.begin(), kSectionSizes.begin() + section, 0),
                        sectionSize(section));
}

EntryList allSectionEntries()
{
    return sectionSlice(0, std::ssize(sectionIndexes));
}

EntryList sectionSlice(int offset, int count)
{
    if (!initialized || offset < 0)
        return {};
    // The sum is made in the wider type, so a large count is cut to the list's end and does not
    // overflow.
    const auto end = std::min(std::ptrdiff_t{offset} + count, std::ssize(sectionIndexes));
    EntryList slice;
    for (auto position = offset; position < end; ++position)
        slice.push_back(&entries[sectionIndexes[position]]);
    return slice;
}

} // namespace Emoji
