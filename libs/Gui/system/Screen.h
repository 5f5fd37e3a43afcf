#pragma once

#include <QRect>

namespace Gui {

/// The primary screen, as it was when the process first asked about it. Needs the application object.
class Screen
{
public:
    /// In physical pixels, with its origin at 0, 0.
    QRect geometry() const;
    int logicalDpi() const;
};

} // namespace Gui
