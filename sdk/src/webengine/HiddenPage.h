#pragma once

#include <corvane/webengine/WebEngineViewWrapper.h>

#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace corvane::webengine {

/// A page that is laid out and painted like a visible one, but is never seen, heard or asked anything.
/// It serves a single load, so no signal or script answer of one load can be taken for another's.
///
/// That costs memory: of every page made the engine keeps about 4 KB of the program's heap for as long as the
/// program runs, most of it the form-filling driver that it made for the page's main frame. None of the page's
/// settings turns that off, nor does clearing the profile's visited links, and a new profile for each page keeps more.
/// One page that serves load after load keeps the program's process level, but its renderer grows instead, by more.
///
/// A page that served ten loads kept 12 to 21 KB of the heap a round of updates, against 72 to 87 KB, but during a
/// long feed its renderer held more: scrolled to the feed's end, a renderer gathers about 2.6 KB of its script
/// engine's garbage a post (made to collect it every second, it stayed level over 5,000 posts), and when the engine
/// collects it depends on what the renderer ran before. The renderer of a page made for the feed collected once, near
/// 3,300 posts; one that had shown the front page first did not within 12,000, and so a subscription of 5,000 posts
/// grew the helper processes by about 9 MB more between its second and its last tenth. Neither stays level for long:
/// after its one collection, the renderer of a page made for the feed grew by 20 MB over the next 8,300 posts.
class HiddenPage : public QWebEnginePage
{
public:
    HiddenPage(QWebEngineProfile& profile, std::shared_ptr<BrowserClient> owner);

    /// `callback` may be called more than once, if the page moves on by itself.
    void open(const QUrl& address, const std::function<void(WebEngineViewWrapper::LoadResult)>& callback);

    bool belongsTo(const BrowserClient& client) const { return m_owner.get() == &client; }

private:
    class Injector : public QWebEngineUrlRequestInterceptor
    {
    public:
        explicit Injector(HiddenPage& page) : m_page(page) {}

        void interceptRequest(QWebEngineUrlRequestInfo& request) override;

    private:
        HiddenPage& m_page;
        bool m_injected = false;
    };

    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

    const std::shared_ptr<BrowserClient> m_owner;
    Injector m_injector{*this};
    QWebEngineView m_view;
};

} // namespace corvane::webengine
