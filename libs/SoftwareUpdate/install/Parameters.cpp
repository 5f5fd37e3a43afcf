#include "Parameters.h"

namespace SoftwareUpdate {

Parameters::Parameters(const QStringList& arguments, QObject* parent) : QObject(parent)
{
    for (const char* name : {installOption, noLaunchOption, updatedOption})
        m_parser.addOption(QCommandLineOption(name, QString(), name, QString()));
    // The program's own options are unknown here and make the parser report an error; what it did
    // recognise is all that counts.
    m_parser.parse(arguments);
}

bool Parameters::isInstall() const
{
    return m_parser.isSet(installOption);
}

QString Parameters::installDirectory() const
{
    return isInstall() ? m_parser.value(installOption) : QString();
}

bool Parameters::isNoLaunch() const
{
    return m_parser.isSet(noLaunchOption);
}

bool Parameters::isUpdated() const
{
    return m_parser.isSet(updatedOption);
}

} // namespace SoftwareUpdate
