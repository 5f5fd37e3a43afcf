#include <corvane/webengine/WebEngineView.h>

#include "Browser.h"

namespace corvane::webengine {

WebEngineView::WebEngineView() : m_browser(std::make_shared<Browser>()) {}

WebEngineView::~WebEngineView() = default;

} // namespace corvane::webengine
