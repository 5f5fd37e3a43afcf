#include "StartEnvironment.h"

#include <Gui/accessibility/AccessibilityBridge.h>
#include <corvane/webengine/EngineEnvironment.h>

namespace Pelmora::StartEnvironment {
namespace {

constexpr char webEngineFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
/// The sign-in page must not offer a security key, which the embedded browser cannot use.
constexpr char webEngineFlags[] = "--disable-blink-features=WebAuth";
/// Set, the engine gives its pages' contents to the desktop's screen readers; unset, it keeps them to itself on Linux,
/// and a screen reader finds the sign-in page an empty document. The engine builds a page's tree only while a screen
/// reader listens.
constexpr char webEngineAccessibilityVariable[] = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";

void prepareWebEngine()
{
    // Appended, so that flags the user set for the web engine still count.
    QByteArray flags = qgetenv(webEngineFlagsVariable);
    if (!flags.isEmpty())
        flags += ' ';
    qputenv(webEngineFlagsVariable, flags + webEngineFlags);
    if (!qEnvironmentVariableIsSet(webEngineAccessibilityVariable))
        qputenv(webEngineAccessibilityVariable, "1");
    corvane::webengine::prepareEnvironment();
}

} // namespace

void prepare()
{
    prepareWebEngine();
    Gui::AccessibilityBridge::prepareEnvironment();
}

} // namespace Pelmora::StartEnvironment
