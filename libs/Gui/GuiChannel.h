#pragma once

namespace Gui {

/// The library's channel in the log; see `Base::Logger`.
struct GuiChannel
{
    static const char* name() { return "app_Gui"; }
};

} // namespace Gui
