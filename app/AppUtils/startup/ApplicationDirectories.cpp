#include <AppUtils/startup/ApplicationDirectories.h>

#include <Base/core/SettingsWriter.h>
#include <Base/text/Version.h>

namespace AppUtils::ApplicationDirectories {
namespace {

/// The settings file of the organization in which each version of its programs notes its folder.
constexpr char registerName[] = "ApplicationDirectories";

QString directoryKey(const QString& applicationName, const QString& version)
{
    return QString("%1/%2/%3").arg(applicationName, version, "Directory");
}

} // namespace

void registerCurrent()
{
    const QString key = directoryKey(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
    // The writer leaves a register that holds the folder already as it is.
    Base::SettingsWriter::setValue(key, QCoreApplication::applicationDirPath(), registerName);
}

QList<Installation> installed(const QString& applicationName)
{
    using Base::SettingsWriter;
    QList<Installation> installations;
    for (const QString& version : SettingsWriter::childGroups(applicationName, registerName)) {
        const QString directory =
            SettingsWriter::value(directoryKey(applicationName, version), {}, registerName).toString();
        installations.append({version, directory});
    }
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
