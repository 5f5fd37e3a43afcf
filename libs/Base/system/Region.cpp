#include <Base/system/Region.h>

#include <cstdlib>
#include <optional>

namespace Base {

namespace {

/// The locale that the C library gives the category of addresses: LC_ALL over LC_ADDRESS, LANG under it.
QString addressesLocale()
{
    for (const char* const variable : {"LC_ALL", "LC_ADDRESS", "LANG"})
        if (const char* const value = std::getenv(variable); value && *value)
            return QString::fromLocal8Bit(value);
    return {};
}

/// The territory of a locale's name such as "de_AT.UTF-8@euro"; none for "C", "POSIX" or an unknown territory.
std::optional<QLocale::Country> territoryOf(const QString& name)
{
    const QString bare = name.section('.', 0, 0).section('@', 0, 0);
    const qsizetype separator = bare.indexOf('_');
    if (separator < 0)
        return std::nullopt;
    const QLocale::Territory territory = QLocale::codeToTerritory(QStringView(bare).mid(separator + 1));
    if (territory == QLocale::AnyTerritory)
        return std::nullopt;
    return territory;
}

} // namespace

QLocale::Country regionNationCode(bool skipSystemTerritory)
{
    if (const std::optional<QLocale::Country> region = territoryOf(addressesLocale()))
        return *region;
    return skipSystemTerritory ? QLocale::AnyTerritory : QLocale::system().territory();
}

QString systemCountryCode()
{
    return QLocale::system().name().section('_', 1, 1);
}

QString systemLanguageTag()
{
    return QLocale::system().name().replace('_', '-');
}

} // namespace Base
