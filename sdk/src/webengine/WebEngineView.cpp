#include <corvane/webengine/WebEngineView.h>

#include "Browser.h"

#include <corvane/webengine/EngineAvailability.h>

namespace corvane::webengine {

// Without a browser every request of a wrapper is answered at once as failed.
WebEngineView::WebEngineView() : m_browser(whyEngineCannotStart().empty() ? std::make_shared<Browser>() : nullptr) {}

WebEngineView::~WebEngineView() = default;

} // namespace corvane::webengine
