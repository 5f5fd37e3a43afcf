/*
 * Recognises emoji sequences by walking a trie one UTF-16 unit at a time, and collects those found
 * in a text. The lookup returns an index plus one, which sequenceAt turns into an entry.
 */
#include <corvane/emoji/Emoji.h>

#include "SequenceTrie.h"

#include <corvane/utils/Encoding.h>

#include <algorithm>
#include <span>
#include <stdexcept>

namespace Emoji {

namespace {

constexpr char16_t kSelector = 0xFE0F;

const TrieNode* findChild(const TrieNode& node, char16_t unit)
{
    const std::span children(sequenceTrie + node.firstChild, node.childCount);
    // The binary search relies on the children being sorted by unit.
    const auto found = std::ranges::lower_bound(children, unit, {}, &TrieNode::unit);
    return found != children.end() && found->unit == unit ? &*found : nullptr;
}

} // namespace

int findSequenceIndex(const QChar* begin, const QChar* end, int* length)
{
    int result = 0;
    const TrieNode* node = sequenceTrie;
    for (const QChar* cursor = begin; cursor != end && node->childCount > 0;) {
        node = findChild(*node, cursor++->unicode());
        if (!node)
            break;
        // The trie holds no selectors, so one is skipped after a matched unit but still counts in
        // the length.
        if (cursor != end && cursor->unicode() == kSelector)
            ++cursor;
        // The walk goes on after a match too: the longest one wins, and a dead end keeps the last
        // one found.
        if (node->result == 0)
            continue;
        result = node->result;
        if (length)
            *length = static_cast<int>(cursor - begin);
    }
    return result;
}

const Entry* sequenceAt(const QChar* begin, const QChar* end, int* length)
{
    return entryByIndex(findSequenceIndex(begin, end, length) - 1);
}

std::vector<std::string> split(const std::string& text)
{
    // Before Init() every lookup gives null, and the result would look like a text without emoji.
    if (!entryByIndex(0))
        throw std::runtime_error("Should call Emoji::Init() before splitting");

    const std::u16string wide = corvane::utf8ToUtf16(text);
    const QStringView units(wide);
    std::vector<std::string> found;
    for (const QChar* cursor = units.cbegin(); cursor != units.cend();) {
        // A miss leaves this at 1, so the cursor always moves on.
        int length = 1;
        if (const Entry* entry = sequenceAt(cursor, units.cend(), &length))
            found.push_back(entry->text.toStdString());
        cursor += length;
    }
    return found;
}

} // namespace Emoji
