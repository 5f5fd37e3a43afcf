#pragma once

#include <QString>

namespace AppUtils {

/// The one warning about the settings files. Each problem is a paragraph that names its file and the cause; it goes
/// into the warning that is up, or into one shown as soon as the window's thread is free, so that problems that come
/// together, as from every file on a full disk, stand in one window rather than one stacked on the other. A paragraph
/// is told once a run. GUI thread only.
class SettingsWarning
{
public:
    /// `unsaved`: the user's changes are not kept, rather than only not read.
    static void add(const QString& paragraph, bool unsaved);
};

} // namespace AppUtils
