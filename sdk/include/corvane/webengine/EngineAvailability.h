#pragma once

#include <string>

namespace corvane::webengine {

/// Why the web engine cannot start in this process, in plain words for the user; empty if it can. Where the engine
/// cannot start it ends the whole process as soon as anything makes a profile, a page or a view, so nothing may do so
/// unless this is empty. The answer is found once; any thread may ask after the application object exists.
std::string whyEngineCannotStart();

} // namespace corvane::webengine
