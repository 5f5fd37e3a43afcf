#include <AppUtils/startup/ApplicationDirectories.h>

#include <Base/text/Version.h>

namespace AppUtils::ApplicationDirectories {
namespace {

QSettings openRegister()
{
    return QSettings(QCoreApplication::organizationName(), "ApplicationDirectories");
}

QString directoryKey(const QString& applicationName, const QString& version)
{
    return QString("%1/%2/%3").arg(applicationName, version, "Directory");
}

} // namespace

void registerCurrent()
{
    const QString key = directoryKey(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
    QSettings settings = openRegister();
    // Writing waits for the disk, which a start that finds itself registered already need not.
    if (settings.value(key).toString() != QCoreApplication::applicationDirPath())
        settings.setValue(key, QCoreApplication::applicationDirPath());
}

QList<Installation> installed(const QString& applicationName)
{
    QSettings settings = openRegister();
    if (!settings.childGroups().contains(applicationName))
        return {};

    settings.beginGroup(applicationName);
    const QStringList versions = settings.childGroups();
    settings.endGroup();

    QList<Installation> installations;
    for (const QString& version : versions)
        installations.append({version, settings.value(directoryKey(applicationName, version)).toString()});
    return installations;
}

std::optional<Installation> latest(const QString& applicationName)
{
    QList<Installation> installations = installed(applicationName);
    installations.removeIf([](const Installation& each) { return !QFileInfo(each.directory).isDir(); });
    if (installations.isEmpty())
        return std::nullopt;
    return std::ranges::max(installations, &Base::Version::isLess, &Installation::version);
}

} // namespace AppUtils::ApplicationDirectories
