#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPixmap>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace Base {

/// Turns values into display text and back. Sizes, speeds, dates and times follow the default locale at the
/// time of the call; counts, countdowns and prices follow none. Bad input gives an empty or invalid result.
class Transform : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool usingAmPmFormat READ usingAmPmFormat CONSTANT)
    Q_PROPERTY(int timezoneOffset READ timezoneOffset CONSTANT)

public:
    /// Whether the system's clock has twelve hours.
    static bool usingAmPmFormat();
    /// The present offset of local time from UTC, in milliseconds.
    static int timezoneOffset();

    /// "999", "1.2k", "123k", "1.2m", always rounded down.
    Q_INVOKABLE static QString countToString(int value);
    /// The same, but in the unit of the decimal order `cutomOrder` if the value is three or more orders from it.
    Q_INVOKABLE static QString countToString(int value, int cutomOrder);
    /// `removeDecimalZero` drops a fraction that consists of zeros only.
    Q_INVOKABLE static QString doubleToString(double value, uint precision = 0, bool removeDecimalZero = true);
    Q_INVOKABLE static QString numberToStringZeroPad(int number, int digitsNum);
    Q_INVOKABLE static int countDigits(int number);

    /// Bytes in steps of 1024. A `format` of "K", "M" or "G" names the largest unit to use.
    Q_INVOKABLE static QString storageSizeToString(qulonglong size, const QString& format = QString(),
                                                   bool removeDecimalZero = true);
    /// A rate in steps of 1024, from "bps" to "Tbps".
    Q_INVOKABLE static QString speedToString(qlonglong size);
    /// In the system's units of length.
    Q_INVOKABLE static QString distanceToString(int meters);
    Q_INVOKABLE static QString priceToString(double value);

    /// A duration in milliseconds. "remain" ("2 hours"), "remain-short" ("2 h") and "left" ("2 hours ago") give
    /// it rounded to its largest unit. Any other format is that of a clock, which leaves out an "H:" of zero
    /// and gives nothing from 24 hours on.
    Q_INVOKABLE static QString timeToString(qlonglong time, const QString& format = QString("hh:mm:ss.zzz"));
    /// The time of day, by the system's kind of clock.
    Q_INVOKABLE static QString timeToString(const QDateTime& time);
    /// "0:59", "01:05", "100:00". A countdown that has run out stays at "0:00".
    Q_INVOKABLE static QString countdownToString(int secs);
    /// A count as the window shows it, in the default locale's digits and grouping: "1,050", "1.050".
    Q_INVOKABLE static QString countText(int count);
    /// A date and time as the window shows it: the default locale's short forms, with the year in full, which the
    /// short form of many locales cuts to two digits.
    Q_INVOKABLE static QString dateTimeText(const QDateTime& time);
    /// Names of months and days are capitalised, and their short forms cut to three letters.
    Q_INVOKABLE static QString dateTimeToString(const QDateTime& time, const QString& format);
    Q_INVOKABLE static QString standaloneMonthName(int month, QLocale::FormatType type = QLocale::LongFormat);
    Q_INVOKABLE static int timezoneOffsetMs(const QDateTime& date);
    /// Local midnight.
    Q_INVOKABLE static QDateTime today();
    Q_INVOKABLE static QDateTime parseDateTime(const QString& str, const QString& format = QString("dd.MM.yyyy hh:mm"));
    /// `dateTime` with the time of day that `str` gives.
    Q_INVOKABLE static QDateTime parseTime(const QString& str, const QString& format = QString("hh:mm"),
                                           const QDateTime& dateTime = QDateTime::currentDateTime());

    /// `sequence` is a `QKeySequence::StandardKey` or the text of a key sequence.
    Q_INVOKABLE static QString keySequenceToString(const QVariant& sequence);
    Q_INVOKABLE static QPixmap base64ToPixmap(const QString& base64);
    Q_INVOKABLE static QString pixmapToBase64(const QPixmap& pixmap);
    /// The number of code points.
    Q_INVOKABLE static qulonglong countUnicodeSymbols(const QString& str);
    Q_INVOKABLE static bool containsEmoji(const QString& str);
    /// A text from outside, such as a name or a title, as one line of the window or of a notice: each line end, tab or
    /// separator becomes a space, and every other control character that the log escapes (C0, DEL, C1, and the
    /// bidirectional controls, which would turn the words around it) is left out: a font draws them as boxes if at
    /// all. Markup stays as it stands. Every outside text that a view shows on one line has passed here.
    Q_INVOKABLE static QString lineText(const QString& text);
};

} // namespace Base
