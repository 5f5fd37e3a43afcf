#pragma once

#include <QProcessEnvironment>

#include <functional>

/// Whether the desktop asks programs for high contrast, where the user has turned it on for poor sight.
///
/// A desktop says so in one of two ways: by the name of the theme it gives programs (`GTK_THEME`, or the Qt style in
/// `QT_STYLE_OVERRIDE`, such as "HighContrast" or "Adwaita-HighContrastInverse"), or through the desktop portal's
/// settings: the appearance's `contrast` (1 for high), or, as GNOME's portal passes on its own settings, the
/// accessibility interface's `high-contrast`. The user may switch the portal's settings at any time, and the portal
/// tells each change.
namespace Platform::DesktopContrast {

/// Whether a theme that `environment` names is a high-contrast one.
bool namedHigh(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

/// Asks the portal of the session bus, and calls `answer` on the thread of `context` with whether either of its
/// settings asks for high contrast: false where there is no bus, no portal, or no answer in time. Then follows the
/// portal's changes of those settings, and calls `answer` again each time that whether high contrast is asked for
/// changes. Returns at once; `answer` is never called where the bus itself never answers, nor once `context` is gone.
/// Any thread.
void followPortal(QObject* context, std::function<void(bool high)> answer);

} // namespace Platform::DesktopContrast
