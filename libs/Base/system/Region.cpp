#include <Base/system/Region.h>

namespace Base {

QLocale::Country regionNationCode(bool skipSystemTerritory)
{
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
