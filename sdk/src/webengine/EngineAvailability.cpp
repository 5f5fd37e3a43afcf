#include <corvane/webengine/EngineAvailability.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>

#include <unistd.h>

namespace corvane::webengine {
namespace {

constexpr char disableSandboxVariable[] = "QTWEBENGINE_DISABLE_SANDBOX";
constexpr char engineFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
constexpr char helperPathVariable[] = "QTWEBENGINEPROCESS_PATH";
constexpr char helperName[] = "QtWebEngineProcess";

bool sandboxIsDisabled()
{
    return qEnvironmentVariableIsSet(disableSandboxVariable) ||
           qEnvironmentVariable(engineFlagsVariable).split(' ', Qt::SkipEmptyParts).contains("--no-sandbox");
}

/// The engine's helper program, where the engine looks for it; the last place looked at if it is in none.
QString helperProgram()
{
    if (qEnvironmentVariableIsSet(helperPathVariable))
        return qEnvironmentVariable(helperPathVariable);
    const QString installed = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + '/' + helperName;
    const QString beside = QCoreApplication::applicationDirPath() + '/' + helperName;
    return QFileInfo(beside).isExecutable() ? beside : installed;
}

std::string findReason()
{
    // The engine's own sandbox refuses the administrator, and the engine then ends the process.
    if (geteuid() == 0 && !sandboxIsDisabled())
        return std::string("It does not run for the administrator (root) unless ") + disableSandboxVariable +
               "=1 is set.";
    if (const QString helper = helperProgram(); !QFileInfo(helper).isExecutable())
        return "Its helper program " + helper.toStdString() + " is missing.";
    return {};
}

} // namespace

std::string whyEngineCannotStart()
{
    static const std::string reason = findReason();
    return reason;
}

} // namespace corvane::webengine
