#pragma once

#include <QString>

namespace Platform {

/// Makes the desktop open the user's links of `scheme` by starting `program` with the link as its argument.
/// Writes nothing if that is so already.
bool registerUrlScheme(const QString& scheme, const QString& applicationName, const QString& program);

} // namespace Platform
