#pragma once

#include <corvane/webengine/WebEngineViewWrapper.h>

#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace corvane::webengine {

/// A page that is laid out and painted like a visible one, but is never seen, heard or asked anything.
/// It serves a single load, so no signal or script answer of one load can be taken for another's, and each load sees
/// what a new page shows: one entry of history and no session storage of the last load.
///
/// That costs memory, by a fault of the engine: the driver of form filling that it gives each page's main frame frees,
/// when the page goes, its form manager as the manager's smaller base, whose destructor is not virtual. So the
/// manager's own parts, 1.8 KB of the program's heap, stay for as long as the program runs, one set for every page
/// made. No page setting turns the driver off, and a new profile for each page keeps more. A page kept from one load
/// to the next does not mend it:
/// - On the same renderer, the next load sees the last one's history and session storage. And during a long feed the
///   renderer gathers its engine's collected objects, mostly the list answers' responses and body streams, which only
///   a full collection frees. A script heap that small never calls for one, and nothing that the page cannot see
///   starts one. A renderer that had shown the front page first collected nothing within 12,000 posts.
/// - With an empty document of no site between two loads, each load gets a renderer of its own, but also a new main
///   frame, and with it most of the cost again.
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
