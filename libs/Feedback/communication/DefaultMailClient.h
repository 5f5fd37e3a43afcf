#pragma once

#include <QString>

namespace Feedback {

/// The command of the desktop's default handler of mailto links, from the XDG mimeapps.list files and the
/// handler's desktop entry; empty when none is set or found.
QString defaultMailClientCommand();

} // namespace Feedback
