#pragma once

#include <QtGlobal>

namespace corvane::webengine {

/// The variable that the engine sets as it starts.
inline constexpr char engineVariable[] = "force_s3tc_enable";

/// Sets the variable that the engine sets as it starts, to the value that it gives it whatever the user set. The
/// engine starts on the thread that makes its first page, while the process's other threads run, and a variable added
/// then moves the environment's table under those that read it: see `Pelmora::StartEnvironment`. Call before the
/// process's second thread.
inline void prepareEnvironment()
{
    qputenv(engineVariable, "true");
}

} // namespace corvane::webengine
