#pragma once

#include <QString>

namespace Feedback {

/// The random id under which this installation reports usage statistics. The first call reads it from the settings, or
/// draws and stores it. Any thread may ask.
QString clientId();

} // namespace Feedback
