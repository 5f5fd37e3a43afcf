#pragma once

#include <QLocale>
#include <QString>

namespace Base {

/// The territory whose number and date formats the user expects: the user's region, which on Linux is the territory
/// of the locale that the C library gives the addresses (LC_ALL, else LC_ADDRESS, else LANG). Where that names none,
/// as "C.UTF-8" does, the system locale's territory, or any territory if `skipSystemTerritory`.
QLocale::Country regionNationCode(bool skipSystemTerritory);

/// "US" for the system locale en_US; empty if it names no territory.
QString systemCountryCode();

/// "en-US" for the system locale en_US.
QString systemLanguageTag();

} // namespace Base
