/*
 * Queues one registration of the meta types to run as the application object is constructed,
 * however many source files construct the header's static object.
 */
#include <AppUtils/MetaTypeInit.h>

#include <AppUtils/proxy/SetupProxyViewModel.h>

namespace AppUtils::Qml {

MetaTypeInit::MetaTypeInit()
{
    static bool scheduled = false;
    if (!std::exchange(scheduled, true))
        qAddPreRoutine(&registerTypes);
}

void MetaTypeInit::registerTypes()
{
    qRegisterMetaType<corvane::http::ProxyType>();
    qRegisterMetaType<SetupProxyViewModel*>();
}

} // namespace AppUtils::Qml
