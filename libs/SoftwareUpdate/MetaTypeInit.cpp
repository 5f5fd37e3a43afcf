/*
 * Registers the library's types with Qt's meta-type system when the application object is created,
 * and schedules this once however many MetaTypeInit objects are constructed.
 */
#include <SoftwareUpdate/MetaTypeInit.h>
#include <SoftwareUpdate/install/Installer.h>
#include <SoftwareUpdate/manager/Manager.h>

#include <QCoreApplication>

namespace SoftwareUpdate {

MetaTypeInit::MetaTypeInit()
{
    static bool scheduled = false;
    if (!std::exchange(scheduled, true))
        qAddPreRoutine(&registerTypes);
}

void MetaTypeInit::registerTypes()
{
    qRegisterMetaType<Manager*>();
    qRegisterMetaType<Patch>();
    qRegisterMetaType<Manager::Error>();
    qRegisterMetaType<Installer::Error>();
}

} // namespace SoftwareUpdate
