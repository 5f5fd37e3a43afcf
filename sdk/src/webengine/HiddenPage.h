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
