#pragma once

#include <QLocale>
#include <QString>

namespace Base {

/// The territory whose number and date formats the user expects: that of the system's locale, or any
/// territory if `skipSystemTerritory`.
QLocale::Country regionNationCode(bool skipSystemTerritory);

/// "US" for the system locale en_US; empty if it names no territory.
QString systemCountryCode();

/// "en-US" for the system locale en_US.
QString systemLanguageTag();

} // namespace Base
