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

    /// The loads that one page serves before it is deleted and a new one, with a new renderer, serves the next. The
    /// engine keeps a few kilobytes of every page for good, and a page's renderer grows with every load; twice as
    /// many loads a page kept the program's heap no lower and its helpers a little larger.
    static constexpr int loadsPerPage = 10;

    WebEngineView(const WebEngineView&) = delete;
    WebEngineView& operator=(const WebEngineView&) = delete;

private:
    friend class WebEngineViewWrapper;

    std::shared_ptr<Browser> m_browser;
};

} // namespace corvane::webengine
