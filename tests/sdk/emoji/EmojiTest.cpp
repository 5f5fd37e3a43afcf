/*
 * Checks the emoji table and the searches over it against fixed indexes, counts and spellings. A
 * search works on UTF-16 text and returns the table index plus one, which the match helper turns
 * back into an index. Entries exist once Emoji::Init() has filled state that the whole process
 * shares, so tests that look at entries call it first, while the opening test needs a process
 * where it has not run. Several expected numbers hang together: of 2168 entries, 147 are followed
 * by five skin-tone variants, which leaves 1433 base entries for the sections.
 */
#include <corvane/emoji/Emoji.h>
#include <corvane/emoji/SequenceTable.h>

#include <QStringList>

#include <climits>

using namespace testing;

namespace {

constexpr int kEntryCount = std::ssize(Emoji::sequenceRecords);
// Preloaded into the length, so a failed search can be seen to leave the caller's variable alone.
constexpr int kUntouched = -1;

/// The index of the entry that `find` sees at the start of the text (-1 for none), and the length that it stores.
std::pair<int, int> match(auto find, QStringView text)
{
    int length = kUntouched;
    const int result = find(text.begin(), text.end(), &length);
    // The length pointer is optional: passing null must not change the result.
    EXPECT_EQ(find(text.begin(), text.end(), nullptr), result);
    // A result of 0 means no match and becomes -1, while entry 0 is reported as 1.
    return {result - 1, length};
}

std::u32string textOf(int index)
{
    // UTF-32 gives one element per code point, so callers can insert by code point. The entry is
    // dereferenced unchecked, which requires Init and an index inside the table.
    return Emoji::entryByIndex(index)->text.toStdU32String();
}

// Fails if a test that calls Init ran earlier in the same process, for instance in shuffled order.
TEST(Emoji, OnlyMatchingWorksBeforeInit)
{
    ASSERT_EQ(Emoji::entryByIndex(0), nullptr);
    EXPECT_THAT([] { Emoji::split(""); },
                ThrowsMessage<std::exception>(StrEq("Should call Emoji::Init() before splitting")));
    EXPECT_THAT(Emoji::sectionEntries(0), IsEmpty());
    EXPECT_THAT(match(Emoji::findSequenceIndex, u"😀"), Pair(0, 2));

    // The second call must change nothing: if it added the entries again, section 0 would hold 582
    // instead of 291.
    Emoji::Init();
    Emoji::Init();
    EXPECT_THAT(Emoji::sectionEntries(0), SizeIs(291));
    EXPECT_EQ(Emoji::entryByIndex(kEntryCount), nullptr);
    EXPECT_EQ(Emoji::entryByIndex(-1), nullptr);
}

TEST(Emoji, TheTableKeepsItsInvariants)
{
    Emoji::Init();
    Emoji::EntryList bases;
    std::map<int, int> bareLengths;
    int units = 0, needingSelector = 0, holdingSelector = 0, toned = 0;
    for (int index = 0; index < kEntryCount; ++index) {
        const Emoji::Entry& entry = *Emoji::entryByIndex(index);
        const int selectors = entry.text.count(QChar(0xFE0F));
        // Entries lie on a grid 40 wide; index 896 is at row 22, column 16.
        EXPECT_EQ(entry.column, index % 40);
        EXPECT_EQ(entry.row, index / 40);
        units += entry.text.size();
        needingSelector += entry.needsSelector;
        holdingSelector += selectors > 0;
        toned += entry.hasSkinTones;
        // Groups entries by UTF-16 length without selectors. The ten counts expected below add up
        // to 2168, the size of the table.
        ++bareLengths[entry.text.size() - selectors];
        if (!entry.base)
            bases.push_back(&entry);
        // The variants must directly follow their base in tone order. Tone 1 gives U+1F3FB and
        // tone 5 gives U+1F3FF, inserted after the first code point and so ahead of any selector
        // or joiner.
        for (int tone = 1; entry.hasSkinTones && tone <= 5; ++tone) {
            EXPECT_EQ(Emoji::entryByIndex(index + tone)->base, &entry);
            EXPECT_EQ(textOf(index + tone), textOf(index).insert(1, 1, 0x1F3FA + tone));
        }
    }
    EXPECT_EQ(units, std::ssize(Emoji::sequenceText));
    // Needing a selector and having one in the stored text are separate properties, hence 131
    // against 278.
    EXPECT_THAT((std::array{needingSelector, holdingSelector, toned}), ElementsAre(131, 278, 147));
    EXPECT_EQ(bareLengths,
              (std::map<int, int>{
                  {1, 163}, {2, 921}, {3, 31}, {4, 652}, {5, 37}, {6, 210}, {7, 132}, {8, 11}, {10, 2}, {11, 9}}));
    // Compares pointers, so the sections must list the same entry objects in table order, without
    // the toned variants.
    EXPECT_EQ(Emoji::allSectionEntries(), bases);
}

TEST(Emoji, WellKnownEntriesKeepTheirIndexes)
{
    Emoji::Init();
    // Adding or removing an entry ahead of an anchor shifts its index and fails here.
    const std::pair<int, std::u32string> anchors[] = {
        {8, U"\u263A"},
        {96, U"\U0001F450"},
        {318, U"\U0001F468"},
        {409, U"\U0001F575\U0001F3FB\uFE0F\u200D\u2640\uFE0F"},
        {414, U"\U0001F575"},
        {843, U"\U0001F469\u200D\u2764\uFE0F\u200D\U0001F48B\u200D\U0001F469"},
        {845, U"\U0001F46A"},
        {1551, U"\U0001F6C0"},
        {1782, U"0\uFE0F\u20E3"},
        {1838, U"\u00A9"},
        {1880, U"\U0001F441\u200D\U0001F5E8"},
        {1891, U"\U0001F550"},
        {1916, U"\U0001F3F4"},
        {1920, U"🇦🇫"},
        {2032, U"\U0001F38C"},
    };
    for (const auto& [index, text] : anchors)
        EXPECT_EQ(textOf(index), text) << index;
}

TEST(Emoji, SectionsCoverTheTableInOrder)
{
    Emoji::Init();
    // Each range starts one past the end of the previous one, from 0 to 2167, so no index falls
    // between sections.
    const std::tuple<int, std::u32string, int, std::u32string> bounds[] = {
        {0, U"😀", 895, U"\u2602"},      {896, U"🐶", 1054, U"\u2614"}, {1055, U"🍏", 1140, U"\U0001F37D"},
        {1141, U"\u26BD", 1345, U"🎰"},  {1346, U"🚗", 1464, U"🌁"},     {1465, U"\u231A", 1642, U"🔓"},
        {1643, U"\u2764", 2167, U"🇿🇼"},
    };
    unsigned section = 0;
    for (const auto& [first, firstText, last, lastText] : bounds) {
        const Emoji::EntryList entries = Emoji::sectionEntries(section);
        // The increment happens here, after the entries were fetched with the old number. Once the
        // loop ends, section is 7, the first number out of range.
        ASSERT_THAT(entries, SizeIs(Emoji::sectionSize(section++)));
        EXPECT_EQ(entries.front(), Emoji::entryByIndex(first));
        EXPECT_EQ(entries.back(), Emoji::entryByIndex(last));
        EXPECT_EQ(textOf(first), firstText);
        EXPECT_EQ(textOf(last), lastText);
    }
    EXPECT_THAT(Emoji::sectionEntries(section), IsEmpty());
    EXPECT_EQ(Emoji::sectionSize(UINT_MAX), 0);
    // With 1433 base entries, a slice from 1431 has two left, and the huge count must be cut to
    // that without overflowing.
    EXPECT_THAT(Emoji::sectionSlice(1431, INT_MAX), SizeIs(2));
    EXPECT_THAT(Emoji::sectionSlice(2000, 1), IsEmpty());
}

TEST(Emoji, EveryEntryMatchesItselfWithOrWithoutSelectors)
{
    Emoji::Init();
    for (int index = 0; index < kEntryCount; ++index) {
        const QString stored = Emoji::entryByIndex(index)->text;
        const QString bare = QString(stored).remove(QChar(0xFE0F));
        QString padded;
        // Puts a selector after every UTF-16 unit, even between the halves of a surrogate pair. 😀
        // grows from 2 units to 4, and all 4 must count as matched.
        for (const QChar unit : bare)
            padded.append(unit).append(QChar(0xFE0F));
        for (const QString& text : {stored, bare, padded})
            EXPECT_THAT(match(Emoji::findSequenceIndex, text), Pair(index, text.size()));
    }
}

TEST(Emoji, TheLongestCompleteSequenceWins)
{
    // A search that runs into a dead end falls back to the last complete sequence. In the man,
    // selector, joiner, 😀 case the joiner leads nowhere, so the length is 2 + 1 = 3. After the
    // keycap one trailing selector is taken and the second is left, giving 4. A tone cut in half
    // by first(3) is ignored.
    const std::tuple<QStringView, int, int> cases[] = {
        {u"", -1, kUntouched},
        {u"#", -1, kUntouched},
        {u"\uFE0F😀", -1, kUntouched},
        {u"\U0001F3FB", -1, kUntouched},
        {u"🇿🇿", -1, kUntouched},
        {u"#\uFE0F\u20E3\uFE0F\uFE0F", 1794, 4},
        {u"😀\U0001F3FB", 0, 2},
        {u"\U0001F468\U0001F3FB!", 319, 4},
        {u"\U0001F468\uFE0F\u200D😀", 318, 3},
        {QStringView(u"\U0001F468\U0001F3FB").first(3), 318, 2},
        {u"\U0001F3F4\U000E0067\U000E0062", 1916, 2},
    };
    for (const auto& [text, index, length] : cases)
        EXPECT_THAT(match(Emoji::findSequenceIndex, text), Pair(index, length)) << text.toUtf8().toStdString();
}

TEST(Emoji, EmoticonsStandForEmoji)
{
    Emoji::Init();
    const QStringList emoticons =
        QString(":-D xD :-) O:) ;-) 3-) 8-) :-* :-p ;-P B-) :] :-( 3( :(( >( >(( :| 8o 8| :o ;o "
                ":'( :_( :X }:) <3")
            .split(' ');
    QString meanings;
    for (const QString& emoticon : emoticons) {
        // The selector after the emoticon must stay outside the reported length, unlike one that
        // follows an emoji.
        const QString text = emoticon + QChar(0xFE0F);
        int length = 0;
        const Emoji::Entry* entry = Emoji::emoticonAt(text.cbegin(), text.cend(), &length);
        ASSERT_TRUE(entry) << emoticon.toStdString();
        EXPECT_EQ(length, emoticon.size());
        meanings += entry->text;
    }
    EXPECT_EQ(meanings.toStdString(), "😃😆😊😇😉😌😍😚😋😜😎😏😞😔😩😠😡😐😲😳😨😰😢😭😷😈\u2764");
    // Covers empty text, an unlisted spelling, the wrong letter case and a cut-off emoticon.
    for (const QStringView text :
         {QStringView(), QStringView(u":)"), QStringView(u":-d"), QStringView(u":-)").first(2)})
        EXPECT_THAT(match(Emoji::findEmoticonIndex, text), Pair(-1, kUntouched));
}

TEST(Emoji, SplitGivesTheTablesSpelling)
{
    Emoji::Init();
    // Results use the table's text, not the input's: the keycap gains its missing selector and
    // U+263A loses its extra one. Repeats are kept, emoticons and a lone regional indicator are
    // passed over, and an invalid UTF-8 byte does not stop the scan.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"plain 1 :-) \U0001F1E9", {}},
        {"a😀b😀", {"😀", "😀"}},
        {"1\u20E3\u263A\uFE0F", {"1\uFE0F\u20E3", "\u263A"}},
        {"👍🏽🇯🇵", {"👍🏽", "🇯🇵"}},
        {"😀\xFF🐶", {"😀", "🐶"}},
    };
    for (const auto& [text, emoji] : cases)
        EXPECT_EQ(Emoji::split(text), emoji) << text;
}

} // namespace
