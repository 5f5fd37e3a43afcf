/*
 * Formats numbers, sizes, durations, dates, key sequences and pictures as text, and reads some of
 * them back. The methods are static and share no state beyond values computed on first use, namely
 * the twelve-hour flag and the compiled expressions. Helpers in the unnamed namespace do the
 * rounding, while the public methods choose unit and wording. A duration takes two steps:
 * roundToLargestUnit picks unit and amount, then one of three functions words them. Some methods
 * ask the system's locale and others the default QLocale, which a program can set to another
 * language, so the two are not interchangeable.
 */
#include <Base/text/Transform.h>

#include <corvane/emoji/Emoji.h>
#include <corvane/utils/LoggableText.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QKeySequence>
#include <QRegularExpression>

#include <chrono>
#include <cmath>

namespace Base {
namespace {

constexpr int thousand = 1'000;
constexpr int million = 1'000'000;
constexpr double binaryStep = 1024;

// Floors instead of rounding, so 999,999 in thousands reads "999k" and not "1000k".
QString wholeUnits(int value, int unit, char suffix)
{
    return QString::number(std::floor(static_cast<double>(value) / unit)) + suffix;
}

QString tenthsOfUnits(int value, int unit, char suffix)
{
    // Counting whole tenths first makes the cut go downwards: 1,290 / 100 gives 12, shown as
    // "1.2", where printing 1.29 with one decimal would give "1.3". A count that ends in 0 loses
    // its decimal, so 2,000 reads "2k".
    const auto tenths = static_cast<int>(std::floor(static_cast<double>(value) / (unit / 10)));
    return QString::number(tenths / 10.0, 'f', tenths % 10 == 0 ? 0 : 1) + suffix;
}

/// `amount` in a unit of `unitSize`, with a decimal only if that would not be 0.
QString largeUnits(qint64 amount, int unitSize)
{
    // The remainder decides on the decimal: 2,050 in steps of 1,000 leaves 50, under a tenth of
    // the unit, and reads "2", while 2,300 leaves 300 and reads "2.3".
    return QString::number(static_cast<double>(amount) / unitSize, 'f', amount % unitSize >= unitSize / 10 ? 1 : 0);
}

struct RoundedDuration
{
    // The values index the text arrays of the three wording functions below, so the order here and
    // there has to stay the same.
    enum Unit
    {
        Days,
        Hours,
        Minutes,
        Seconds
    };

    Unit unit;
    int amount;
};

// Each unit has its own rounding, tried from the largest down. A negative duration counts as zero
// and gives 0 seconds.
RoundedDuration roundToLargestUnit(std::chrono::milliseconds duration)
{
    const std::chrono::hh_mm_ss parts(std::max(duration, duration.zero()));
    const auto hours = parts.hours().count();
    const auto minutes = static_cast<int>(parts.minutes().count());
    const auto seconds = static_cast<int>(parts.seconds().count());

    // Days are cut, not rounded: 47 hours are 1 day.
    if (hours >= 24)
        return {RoundedDuration::Days, static_cast<int>(hours / 24)};
    // Rounds up from minute 31, so 1:30 gives 1 hour and 1:31 gives 2. From 23:31 on the result is
    // 24 hours, not 1 day.
    if (hours >= 1)
        return {RoundedDuration::Hours, static_cast<int>(hours) + (minutes > 30)};
    // Minute 59 is not rounded up, which keeps "60 minutes" from appearing: 58:31 gives 59, and so
    // does 59:45.
    if (minutes >= 1)
        return {RoundedDuration::Minutes, minutes + (seconds > 30 && minutes != 59)};
    if (seconds < 10)
        return {RoundedDuration::Seconds, seconds};
    // From 10 seconds on only tens are shown, rounded up from a last digit of 3: 12 gives 10 and
    // 13 gives 20. The cap of 5 tens keeps 53 to 59 at 50 instead of 60.
    const int tens = seconds / 10 + (seconds % 10 > 2);
    return {RoundedDuration::Seconds, std::min(tens, 5) * 10};
}

QString shortDurationText(RoundedDuration duration)
{
    const QString texts[] = {QCoreApplication::tr("%1 d"), QCoreApplication::tr("%1 h"), QCoreApplication::tr("%1 m"),
                             QCoreApplication::tr("%1 s")};
    return texts[duration.unit].arg(duration.amount);
}

QString remainingText(RoundedDuration duration)
{
    // The number goes to tr() itself, not to arg(), because the translation picks its plural form
    // by it.
    const int n = duration.amount;
    const QString texts[] = {QCoreApplication::tr("%n day(s)", "", n), QCoreApplication::tr("%n hour(s)", "", n),
                             QCoreApplication::tr("%n minute(s)", "", n), QCoreApplication::tr("%n second(s)", "", n)};
    return texts[duration.unit];
}

QString elapsedText(RoundedDuration duration)
{
    const int n = duration.amount;
    const QString texts[] = {
        QCoreApplication::tr("%n day(s) ago", "", n), QCoreApplication::tr("%n hour(s) ago", "", n),
        QCoreApplication::tr("%n minute(s) ago", "", n), QCoreApplication::tr("%n second(s) ago", "", n)};
    return texts[duration.unit];
}

QString clockText(std::chrono::milliseconds duration, QString format)
{
    using namespace std::chrono_literals;
    // QTime holds a single day, so anything outside it gives an empty text. The limit also keeps
    // the milliseconds well within an int for the cast below.
    if (duration < 0ms || duration >= 24h)
        return {};

    // Matches capital H only, so a format written with "hh:" keeps its zero hours: 65 seconds read
    // "01:05" with "H:mm:ss" but "00:01:05" with "hh:mm:ss".
    static const QRegularExpression optionalHours("(H)+:");
    if (duration < 1h)
        format.remove(optionalHours);
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(duration.count())).toString(format);
}

} // namespace

bool Transform::usingAmPmFormat()
{
    // Read once and kept for the life of the process, in line with the CONSTANT property: a later
    // change of the system's setting has no effect. Qt writes the marker as "AP", "ap" or "Ap",
    // hence the comparison without case.
    static const bool amPm = QLocale::system().timeFormat().contains("ap", Qt::CaseInsensitive);
    return amPm;
}

int Transform::timezoneOffset()
{
    return timezoneOffsetMs(QDateTime::currentDateTime());
}

QString Transform::countToString(int value)
{
    // Negative values end here too and are written out in full.
    if (value < thousand)
        return QString::number(value);
    if (value < 100 * thousand)
        return tenthsOfUnits(value, thousand, 'k');
    if (value < million)
        return wholeUnits(value, thousand, 'k');
    return tenthsOfUnits(value, million, 'm');
}

QString Transform::countToString(int value, int cutomOrder)
{
    // The order is the power of ten of the first digit, so 12,345 has order 4. Zero and negative
    // values count as order 0.
    const qint64 order = value > 0 ? countDigits(value) - 1 : 0;
    if (std::abs(order - cutomOrder) < 3)
        return countToString(value);

    // Reached only when value and wanted order lie far apart. For 1,500,000 and order 3 the
    // distance is 3, and the text is "1500k" instead of "1.5m"; 500 with order 5 becomes "0k".
    switch (cutomOrder) {
    case 3:
    case 4:
        return tenthsOfUnits(value, thousand, 'k');
    case 5:
        return wholeUnits(value, thousand, 'k');
    case 6:
    case 7:
        return tenthsOfUnits(value, million, 'm');
    case 8:
        return wholeUnits(value, million, 'm');
    default:
        return QString::number(value);
    }
}

QString Transform::doubleToString(double value, uint precision, bool removeDecimalZero)
{
    const auto decimals = static_cast<int>(precision);
    const QString text = QLocale().toString(value, 'f', decimals);
    // The test for decimals matters: with none, the text to look for would be empty, each text
    // ends with that, and "10" would be cut to "1".
    const bool dropFraction = removeDecimalZero && decimals > 0 && text.endsWith(QString(decimals, '0'));
    // One character more than the decimals goes, for the separator: "2.0" becomes "2".
    return dropFraction ? text.chopped(decimals + 1) : text;
}

QString Transform::numberToStringZeroPad(int number, int digitsNum)
{
    // The width is a minimum; a longer number is not cut.
    return QString("%1").arg(QString::number(number), digitsNum, '0');
}

int Transform::countDigits(int number)
{
    // Widened before abs(), since the smallest int has no positive counterpart in an int. Zero has
    // one digit.
    return static_cast<int>(QString::number(std::abs(qint64{number})).size());
}

QString Transform::storageSizeToString(qulonglong size, const QString& format, bool removeDecimalZero)
{
    auto amount = static_cast<double>(size);
    if (amount < binaryStep)
        return QString("%1 b").arg(size);

    const QString largestUnit = format.toUpper();
    // Each step divides what the step before left, so the order of the blocks fixes the unit. With
    // "K", 5 MB stop here as 5120 kilobytes, grouped as the locale does it. Kilobytes are shown
    // without decimals, the larger units with one.
    amount /= binaryStep;
    if (amount < binaryStep || largestUnit == "K")
        return QString("%1 kB").arg(doubleToString(amount));
    amount /= binaryStep;
    if (amount < binaryStep || largestUnit == "M")
        return QString("%1 MB").arg(doubleToString(amount, 1, removeDecimalZero));
    amount /= binaryStep;
    if (amount < binaryStep || largestUnit == "G")
        return QString("%1 GB").arg(doubleToString(amount, 1, removeDecimalZero));
    return QString("%1 TB").arg(doubleToString(amount / binaryStep, 1, removeDecimalZero));
}

QString Transform::speedToString(qlonglong size)
{
    auto amount = static_cast<double>(size);
    if (amount < 0)
        return {};
    if (amount < binaryStep)
        return QString("%1 bps").arg(size);

    // Stops at the first unit in which the amount is below 1024. If none fits, the amount is left
    // in the last unit of the list, and one more division gives the largest.
    for (const char* pattern : {"%1 Kbps", "%1 Mbps", "%1 Gbps"}) {
        amount /= binaryStep;
        if (amount < binaryStep)
            return QString(pattern).arg(doubleToString(amount));
    }
    return QString("%1 Tbps").arg(doubleToString(amount / binaryStep));
}

QString Transform::distanceToString(int meters)
{
    constexpr double feetPerMeter = 3.28084;
    constexpr int feetPerMile = 5280;

    // Both imperial systems that Qt knows take the branch with feet and miles.
    if (QLocale::system().measurementSystem() == QLocale::MetricSystem) {
        // The limit itself still belongs to the small unit: 1,000 reads "1000 m" and 1,001 reads
        // "1 km".
        return meters <= thousand ? QCoreApplication::tr("%1 m").arg(meters)
                                  : QCoreApplication::tr("%1 km").arg(largeUnits(meters, thousand));
    }
    const qint64 feet = qRound64(meters * feetPerMeter);
    return feet <= feetPerMile ? QCoreApplication::tr("%1 ft").arg(feet)
                               : QCoreApplication::tr("%1 mi").arg(largeUnits(feet, feetPerMile));
}

QString Transform::priceToString(double value)
{
    constexpr double smallestPrice = 1e-15;
    // Zero and negative prices give an empty text as well.
    if (value < smallestPrice)
        return {};
    if (std::fmod(value, 1) == 0)
        return QString::number(value, 'f', 0);
    return QString::number(value, 'f', std::fmod(value, 0.1) == 0 ? 1 : 2);
}

QString Transform::timeToString(qlonglong time, const QString& format)
{
    const std::chrono::milliseconds duration(time);
    // The three names are matched exactly; any other text is taken as a clock format.
    if (format == "remain-short")
        return shortDurationText(roundToLargestUnit(duration));
    if (format == "remain")
        return remainingText(roundToLargestUnit(duration));
    if (format == "left")
        return elapsedText(roundToLargestUnit(duration));
    return clockText(duration, format);
}

QString Transform::timeToString(const QDateTime& time)
{
    return QLocale().toString(time, QString(usingAmPmFormat() ? "h ap" : "hh:mm"));
}

QString Transform::countdownToString(int secs)
{
    // Clamped first, so a negative rest shows "0:00". 65 seconds split into 1 and 5 and read
    // "01:05"; with 0 minutes the width drops to one digit, as in "0:59".
    const auto [minutes, seconds] = std::div(std::max(secs, 0), 60);
    return numberToStringZeroPad(minutes, minutes == 0 ? 1 : 2) + ':' + numberToStringZeroPad(seconds, 2);
}

QString Transform::countText(int count)
{
    return QLocale().toString(count);
}

QString Transform::dateTimeText(const QDateTime& time)
{
    // Finds a "yy" that stands alone and leaves "yyyy" untouched. The character in front is part
    // of the match, so the replacement puts it back: "dd/MM/yy" becomes "dd/MM/yyyy".
    static const QRegularExpression shortYear("(^|[^y])yy(?!y)");
    const QLocale locale;
    QString format = locale.dateFormat(QLocale::ShortFormat);
    format.replace(shortYear, "\\1yyyy");
    return locale.toString(time, format + ' ' + locale.timeFormat(QLocale::ShortFormat));
}

// Formats first, then formats each name token alone to learn which word to replace in the finished
// text. Only the first month token and the first day token of the format are looked at.
QString Transform::dateTimeToString(const QDateTime& time, const QString& format)
{
    static const QRegularExpression nameTokens[] = {QRegularExpression("M{3,4}"), QRegularExpression("d{3,4}")};
    constexpr int shortNameLength = 3;

    const QLocale locale;
    QString text = locale.toString(time, format);
    for (const QRegularExpression& pattern : nameTokens) {
        const QString token = pattern.match(format).captured();
        const QString name = locale.toString(time, token);
        // Empty if the format has no such token or the time is invalid; front() below needs at
        // least one character.
        if (name.isEmpty())
            continue;
        const QString capitalised = locale.toUpper(name).front() + name.mid(1);
        // A three-letter token is cut after capitalising, so "sept." becomes "Sep".
        text.replace(name, token.size() == shortNameLength ? capitalised.left(shortNameLength) : capitalised);
    }
    return text;
}

QString Transform::standaloneMonthName(int month, QLocale::FormatType type)
{
    QString name = QLocale().standaloneMonthName(month, type);
    // A month number outside the calendar gives an empty name, on which front() is not allowed.
    if (!name.isEmpty())
        name.front() = name.front().toUpper();
    return name;
}

int Transform::timezoneOffsetMs(const QDateTime& date)
{
    // The offset is the one in force at `date`, daylight saving included: two hours east give
    // 7,200,000.
    return date.offsetFromUtc() * thousand;
}

QDateTime Transform::today()
{
    // Where a clock change skips midnight, startOfDay() gives the first moment that the day does
    // have.
    return QDate::currentDate().startOfDay();
}

QDateTime Transform::parseDateTime(const QString& str, const QString& format)
{
    return QLocale().toDateTime(str, format);
}

QDateTime Transform::parseTime(const QString& str, const QString& format, const QDateTime& dateTime)
{
    // QDateTime would take an invalid time for midnight.
    const QTime time = QLocale().toTime(str, format);
    if (!time.isValid())
        return {};

    QDateTime result = dateTime;
    // Replaces the whole time of day: with "hh:mm" the seconds of `dateTime` become 0, while its
    // date stays.
    result.setTime(time);
    return result;
}

QString Transform::keySequenceToString(const QVariant& sequence)
{
    // Only an int is taken as a standard key, and of its bindings the first is used. A key without
    // a binding on this platform gives an empty sequence, hence an empty text.
    const QKeySequence keys =
        sequence.typeId() == QMetaType::Int
            ? QKeySequence::keyBindings(static_cast<QKeySequence::StandardKey>(sequence.toInt())).value(0)
            : QKeySequence(sequence.toString(), QKeySequence::NativeText);
    return keys.toString(QKeySequence::NativeText);
}

// Reads the form that pixmapToBase64 writes, a pixmap as QDataStream stores it; the base64 of a
// bare image file does not fit. Text that decodes to nothing gives a null pixmap.
QPixmap Transform::base64ToPixmap(const QString& base64)
{
    QPixmap pixmap;
    if (const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1()); !bytes.isEmpty()) {
        QDataStream stream(bytes);
        stream >> pixmap;
    }
    return pixmap;
}

QString Transform::pixmapToBase64(const QPixmap& pixmap)
{
    if (pixmap.isNull())
        return {};
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << pixmap;
    return QString::fromLatin1(bytes.toBase64());
}

qulonglong Transform::countUnicodeSymbols(const QString& str)
{
    // A character outside the basic plane takes two UTF-16 units in a QString but counts once
    // here. An emoji joined from several code points counts as several.
    return str.toUcs4().size();
}

bool Transform::containsEmoji(const QString& str)
{
    Emoji::Init();
    return !Emoji::split(str.toStdString()).empty();
}

// Goes through the UTF-16 units one by one and never adds more than one for each, so the reserved
// size suffices. "a", CR, LF, "b", tab, "c" becomes "a b c".
QString Transform::lineText(const QString& text)
{
    const auto breaksLine = [](char32_t c) {
        return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x85 ||
               c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    };
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = text[i].unicode();
        // A pair of CR and LF is one line end.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        // Tested before the control characters, because tabs and line ends are among them and
        // would vanish, joining the words on either side.
        if (breaksLine(c))
            line += ' ';
        // What the log escapes, the window leaves out: each of them lies in the basic plane.
        else if (!corvane::isControlCharacter(c))
            line += text[i];
    }
    return line;
}

} // namespace Base
