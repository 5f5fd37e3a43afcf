#include <Base/system/Platform.h>

#include <corvane/Addresses.h>

#include <QSysInfo>
#include <QVersionNumber>

namespace Base {
namespace {

QStringList osNames()
{
    return {"Windows", "Mac OS", "Linux", "iOS", "Android"};
}

} // namespace

bool Platform::isUbuntu()
{
    return QSysInfo::productType() == "ubuntu";
}

bool Platform::isDebian()
{
    return QSysInfo::productType() == "debian";
}

bool Platform::isFedora()
{
    return QSysInfo::productType() == "fedora";
}

Platform::Architecture Platform::runArchitecture()
{
    return QSysInfo::currentCpuArchitecture() == "x86_64" ? X64 : X86;
}

QString Platform::buildPlatform()
{
    return corvane::addresses::platformTag;
}

QString Platform::runPlatform()
{
    return os() + '-' + architectureName(runArchitecture());
}

QString Platform::version()
{
    const auto kernel = QVersionNumber::fromString(QSysInfo::kernelVersion());
    return QVersionNumber(kernel.majorVersion(), kernel.minorVersion(), kernel.microVersion()).toString();
}

QString Platform::architectureName(Architecture architecture)
{
    switch (architecture) {
    case X86:
        return "32";
    case X64:
        return "64";
    case Armv7:
        return "armv7";
    case Armv8:
        return "armv8";
    default:
        return "unknown";
    }
}

QString Platform::osName(int os)
{
    return osNames().value(os);
}

int Platform::osFromName(const QString& name)
{
    const QStringList names = osNames();
    return static_cast<int>(std::ranges::find(names, name) - names.begin());
}

} // namespace Base
