/*
 * Pins the exact texts that Base's helpers make of counts, sizes, times, dates, versions and
 * outside input, mostly as tables of actual and expected strings. The tables go through
 * expectTexts, which receives texts that are already made, so a default locale must be set before
 * the table is built. QLocale::setDefault holds for the whole process and is not put back here: a
 * new test that depends on the locale has to set its own.
 */
#include <Base/text/Transform.h>
#include <Base/text/Url.h>
#include <Base/text/Version.h>
#include <support/qt/Printers.h>

#include <QKeySequence>

using Base::Transform;

namespace {

// Goes through all pairs even after a difference. Failures are reported at this one place, so a
// case is found by its printed texts and not by its position.
void expectTexts(std::initializer_list<std::pair<QString, QString>> cases)
{
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

TEST(Transform, AnOutsideTextBecomesOneLineWithoutControlCharacters)
{
    using namespace Qt::StringLiterals;
    // In the first case the escape and bell characters vanish, their printable rest "]0;TITLE"
    // stays, and \r\n becomes one space. So "\r\r\n\n" has three line ends, \r, \r\n and \n, and
    // gives three spaces. U+0085 is a line end too and becomes a space, while its neighbours
    // U+0080 and U+009F are dropped.
    expectTexts({
        {Transform::lineText(u"<b>me</b>\x1b]0;TITLE\x07\r\n2026 [error] forged"_s),
         "<b>me</b>]0;TITLE 2026 [error] forged"},
        {Transform::lineText(u"a\nb\rc\td\u2028e\u2029f\u0085g\vh\fi"_s), "a b c d e f g h i"},
        {Transform::lineText(u"\r\r\n\n"_s), "   "},
        {Transform::lineText(QString("a") + QChar(0) + "\x01\x1f\x7f\u0080\u009f" + "b"), "ab"},
        // Whatever would turn the reading order is left out; joiners, other scripts and emoji are text.
        {Transform::lineText(u"\u202eend\u2069 \u200f\u061c\u2066\u202a\u200d\u05d0 \U0001F600 \u00a0"_s),
         u"end \u200d\u05d0 \U0001F600 \u00a0"_s},
    });
}

TEST(Transform, Numbers)
{
    // 64 bits are needed: mebi * mebi is 2^40, the 1 TB case, and would overflow an int.
    constexpr qint64 mebi = 1024 * 1024;
    QLocale::setDefault(QLocale(QLocale::German));
    // Counts are cut, not rounded, and keep the point even in German: 99'999 gives 99.9k. Their
    // second argument fixes the unit by a power of ten, so 1500 is 1.5k with 5 but 0m with 6.
    // Sizes step by 1024 and follow the locale; their unit argument is the largest one allowed, so
    // 5 MB held to "k" is 5.120 kB, and 1,5 MB stays below "G".
    expectTexts({
        {Transform::countToString(999), "999"},
        {Transform::countToString(1000), "1k"},
        {Transform::countToString(99'999), "99.9k"},
        {Transform::countToString(999'999), "999k"},
        {Transform::countToString(1'999'999), "1.9m"},
        {Transform::countToString(1500, 5), "1.5k"},
        {Transform::countToString(1500, 6), "0m"},
        {Transform::countToString(1'234'567, 3), "1234.5k"},
        {Transform::countToString(1'234'567, 0), "1234567"},
        {Transform::doubleToString(12.5, 2), "12,50"},
        {Transform::doubleToString(100, 2), "100"},
        {Transform::storageSizeToString(1023), "1023 b"},
        {Transform::storageSizeToString(mebi * 3 / 2, "G"), "1,5 MB"},
        {Transform::storageSizeToString(5 * mebi, "k"), "5.120 kB"},
        {Transform::storageSizeToString(2048 * mebi, "", false), "2,0 GB"},
        {Transform::storageSizeToString(mebi * mebi), "1 TB"},
        {Transform::speedToString(-1), ""},
        {Transform::speedToString(1023), "1023 bps"},
        {Transform::speedToString(3 * mebi), "3 Mbps"},
        {Transform::distanceToString(1000), "1000 m"},
        {Transform::distanceToString(1050), "1 km"},
        {Transform::distanceToString(1500), "1.5 km"},
        {Transform::priceToString(0), ""},
        {Transform::priceToString(3), "3"},
        {Transform::priceToString(1.5), "1.50"},
        {Transform::numberToStringZeroPad(7, 3), "007"},
    });
    // The sign is not counted, and the absolute value, 2147483648, does not fit an int, so it
    // can't be had by a plain negation.
    EXPECT_EQ(Transform::countDigits(std::numeric_limits<int>::min()), 10);
}

TEST(Transform, Durations)
{
    const auto text = [](int seconds, const char* format) { return Transform::timeToString(seconds * 1000LL, format); };
    // H:mm:ss leaves out a zero hour and gives nothing for 25 hours. remain-short goes in steps of
    // ten seconds below a minute, 12 to 10 but 13 to 20, and does not round up into the next unit:
    // 58 gives 50 s and 3590 gives 59 m. A countdown has no hours, so 6000 seconds are 100:00.
    expectTexts({
        {Transform::timeToString(3'723'004), "01:02:03.004"},
        {text(3723, "H:mm:ss"), "1:02:03"},
        {text(62, "H:mm:ss"), "01:02"},
        {text(90'000, "H:mm:ss"), ""},
        {text(90'000, "remain"), "1 day(s)"},
        {text(5460, "left"), "2 hour(s) ago"},
        {text(100, "remain-short"), "2 m"},
        {text(90, "remain-short"), "1 m"},
        {text(3590, "remain-short"), "59 m"},
        {text(58, "remain-short"), "50 s"},
        {text(13, "remain-short"), "20 s"},
        {text(12, "remain-short"), "10 s"},
        {text(-5, "remain-short"), "0 s"},
        {Transform::countdownToString(59), "0:59"},
        {Transform::countdownToString(65), "01:05"},
        {Transform::countdownToString(6000), "100:00"},
    });
}

TEST(Transform, Dates)
{
    QLocale::setDefault(QLocale(QLocale::French));
    const QDateTime date = Transform::parseDateTime("05.02.2024 13:45");
    // Names get a capital, which French itself does not give them. parseTime takes the day from
    // its third argument and replaces only the time, 13:45 by 07:08. Months count from 1, and 13
    // gives an empty text.
    expectTexts({
        {Transform::dateTimeToString(date, "dddd d MMM yyyy"), "Lundi 5 Fév 2024"},
        {Transform::dateTimeToString(Transform::parseTime("07:08", "hh:mm", date), "dd.MM hh:mm"), "05.02 07:08"},
        {Transform::standaloneMonthName(8), "Août"},
        {Transform::standaloneMonthName(13), ""},
    });
    EXPECT_FALSE(Transform::parseTime("noon").isValid());
}

TEST(Transform, WindowTextsFollowTheLocaleWithTheYearInFull)
{
    // Day 30 can't pass for a month and 15:29 differs on a 12-hour clock, so a swapped order or a
    // wrong clock shows.
    const QDateTime date = Transform::parseDateTime("30.12.2026 15:29");
    const struct
    {
        QLocale locale;
        QString count;
        QString date;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "1.050", "30.12.2026 15:29"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1,050", "12/30/2026 3:29 PM"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "1,050", "30/12/2026 15:29"},
        {QLocale::c(), "1050", "30 Dec 2026 15:29:00"},
    };
    for (const auto& [locale, count, text] : cases) {
        QLocale::setDefault(locale);
        EXPECT_EQ(Transform::countText(1050), count) << locale.name().toStdString();
        EXPECT_EQ(Transform::dateTimeText(date), text) << locale.name().toStdString();
    }
}

TEST(Transform, SymbolsKeysAndPictures)
{
    // The emoji takes two UTF-16 units, so the string's length would be 4.
    EXPECT_EQ(Transform::countUnicodeSymbols("aé😀"), 3u);
    EXPECT_TRUE(Transform::containsEmoji("a😀"));
    EXPECT_FALSE(Transform::containsEmoji("é :-)"));
    EXPECT_EQ(Transform::keySequenceToString(int{QKeySequence::Copy}), "Ctrl+C");
    EXPECT_EQ(Transform::keySequenceToString("ctrl+q"), "Ctrl+Q");

    QPixmap picture(3, 2);
    // A new pixmap has undefined contents; filling it makes the comparison after the round trip
    // meaningful.
    picture.fill(Qt::red);
    EXPECT_EQ(Transform::base64ToPixmap(Transform::pixmapToBase64(picture)).toImage(), picture.toImage());
    EXPECT_TRUE(Transform::base64ToPixmap("bm8gcGljdHVyZQ==").isNull());
}

TEST(Version, ComparesFourNumbers)
{
    using Base::Version;
    // Parts compare as numbers, 9 below 10, and a dash separates like a dot. A missing part counts
    // as 0, so 1.2.3 is below 1-2-3-1; so does one that is no number, which puts v9 below 0.1.
    for (const auto& [lower, higher] : {std::pair{"1.9", "1.10"}, {"1.2.3", "1-2-3-1"}, {"v9", "0.1"}}) {
        EXPECT_TRUE(Version::isLess(lower, higher)) << lower;
        EXPECT_FALSE(Version::isLess(higher, lower)) << lower;
    }
    EXPECT_FALSE(Version::isLess("1.2", "1.2.0"));
    // A fifth number is ignored.
    EXPECT_FALSE(Version::isLess("1.2.3.4.5", "1.2.3.4.6"));
    // Each number has to fit an int, and both limits still do. A dash right after a dot is read as
    // a sign, not as a separator.
    for (const char* version : {"2147483647.0", "1.2", "", "v9", "1.-2147483648"})
        EXPECT_TRUE(Version::fits(version)) << version;
    for (const char* version : {"2147483648", "1.99999999999999999999", "1.2.3.-2147483649"})
        EXPECT_FALSE(Version::fits(version)) << version;
    // The fourth number is dropped, then a zero in third place; two numbers remain even for an
    // empty text.
    expectTexts({{Version::minimize("1.2.0.5"), "1.2"},
                 {Version::minimize("1.2.3.4"), "1.2.3"},
                 {Version::minimize(""), "0.0"}});
}

TEST(Url, AcceptsOnlyWellFormedAscii)
{
    EXPECT_TRUE(Base::Url::isValid("https://one.test/@a?b=%20#c"));
    for (const char* text : {"", "one.test", "https://one.test/é", "https://one.test/\n"})
        EXPECT_FALSE(Base::Url::isValid(text)) << text;
}

} // namespace
