#pragma once

#include <QString>

namespace Base {

/// Why a file of `bytes` cannot be written at `path`, in the system's words, such as "No space left on device"; empty
/// when it can. Tells by writing as much into a file of its own beside `path`, which it removes: a write that failed
/// with no cause given, as Qt's saves of settings or the core's exports do, meets the same refusal there. Any thread.
QString writeProblem(const QString& path, qint64 bytes);

} // namespace Base
