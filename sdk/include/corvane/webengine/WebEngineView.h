#pragma once

#include <memory>

namespace corvane::webengine {

class Browser;

/// The application's embedded browser: it renders pages as if they were shown, but never appears on
/// the screen and keeps nothing on the disk. Its requests go through Qt's application proxy as it is
/// when a page is opened. The engine cannot give a password to a SOCKS5 proxy; such loads fail.
///
/// Made and destroyed on the GUI thread of a QApplication, and driven by one WebEngineViewWrapper after
/// another. Where the engine cannot start (`whyEngineCannotStart`), every page fails to load and every question
/// goes unanswered.
class WebEngineView
{
public:
    WebEngineView();
    ~WebEngineView();

    WebEngineView(const WebEngineView&) = delete;
    WebEngineView& operator=(const WebEngineView&) = delete;

private:
    friend class WebEngineViewWrapper;

    std::shared_ptr<Browser> m_browser;
};

} // namespace corvane::webengine
