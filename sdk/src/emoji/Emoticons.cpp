/*
 * Finds a typed emoticon at the start of a text range and maps it to its emoji entry through a
 * fixed table.
 */
#include <corvane/emoji/Emoji.h>

#include <QStringView>

namespace Emoji {

namespace {

struct Emoticon
{
    QStringView text;
    int entryIndex;
};

// The first match wins, so ">((" stands before ">(".
constexpr Emoticon kEmoticons[] = {
    {u":-D", 1},  {u"xD", 4},   {u":-)", 9},  {u"O:)", 10}, {u";-)", 13}, {u"3-)", 14},  {u"8-)", 15},
    {u":-*", 19}, {u":-p", 20}, {u";-P", 21}, {u"B-)", 27}, {u":]", 30},  {u":-(", 32},  {u"3(", 33},
    {u":((", 41}, {u">((", 44}, {u">(", 43},  {u":|", 46},  {u"8o", 52},  {u"8|", 54},   {u":o", 56},
    {u";o", 57},  {u":'(", 58}, {u":_(", 61}, {u":X", 72},  {u"}:)", 75}, {u"<3", 1643},
};

} // namespace

int findEmoticonIndex(const QChar* begin, const QChar* end, int* length)
{
    const QStringView text(begin, end);
    for (const Emoticon& emoticon : kEmoticons) {
        if (!text.startsWith(emoticon.text))
            continue;
        // Written only on a match, so the caller's earlier value survives a miss.
        if (length)
            *length = static_cast<int>(emoticon.text.size());
        // One is added so that 0 can mean no match: ":-D" gives 2, and emoticonAt subtracts one to
        // reach entry 1. A miss becomes -1, for which entryByIndex gives null.
        return emoticon.entryIndex + 1;
    }
    return 0;
}

const Entry* emoticonAt(const QChar* begin, const QChar* end, int* length)
{
    return entryByIndex(findEmoticonIndex(begin, end, length) - 1);
}

} // namespace Emoji
