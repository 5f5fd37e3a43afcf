#pragma once

#include <corvane/webengine/WebEngineView.h>
#include <corvane/webengine/WebEngineViewWrapper.h>

#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace corvane::webengine {

/// A page that is laid out and painted like a visible one, but is never seen, heard or asked anything.
///
/// It serves one load after another, up to `WebEngineView::loadsPerPage`. Of every page made, the engine keeps
/// about 4 KB of the program's heap for as long as the program runs, most of it the form-filling driver that it made
/// for the page's main frame, and none of the page's settings turns that off. One page that served every load kept the
/// program level, but its renderer grew without bound instead; a page deleted after its number of loads takes that
/// growth with it, and the next page starts with a new renderer.
///
/// Nothing of our own passes from one load to the next. A new load answers at once, with nothing, every question of
/// the last one that is still open, and ends its load signals; it starts only once an empty document has replaced the
/// last one, so that none of that one's scripts or requests are still under way; and a page whose load failed or never
/// ended is not used again, since nobody knows what it still does. What the site keeps for itself (cookies, local and
/// session storage) is the profile's, as it is in a tab that the user keeps open.
class HiddenPage : public QWebEnginePage
{
public:
    using Callback = std::function<void(WebEngineViewWrapper::LoadResult)>;
    /// Counts the loads of a page.
    using LoadNumber = std::uint64_t;

    explicit HiddenPage(QWebEngineProfile& profile);
    ~HiddenPage() override;

    /// Hands the page to `owner` for a new load, which ends the present one. `callback` may be called more than
    /// once, if the page moves on by itself, but never once another load has begun.
    LoadNumber open(std::shared_ptr<BrowserClient> owner, const QUrl& address, Callback callback);
    /// Ends the present load: the page belongs to nobody and shows an empty document.
    void close();
    /// Gives up the load, if it is still the present one, as one that never ended.
    void abandon(LoadNumber load);

    bool belongsTo(const BrowserClient& client) const { return m_owner && m_owner.get() == &client; }
    /// Whether the page can serve another load: none of its loads failed or was given up, and it has served fewer
    /// than its number.
    bool isReusable() const { return m_state != State::Spoilt && m_opened < WebEngineView::loadsPerPage; }

    /// Runs the script in the present load's document. A question that is still open when another load begins, or
    /// that is asked before the last load's document is gone, is answered with an invalid value.
    void ask(const QString& script, std::function<void(const QVariant&)> answer);
    /// The present load's document, under the same rule; an empty text stands for none.
    void readHtml(std::function<void(const QString&)> answer);

private:
    enum class State
    {
        /// Shows an empty document, or has never loaded anything.
        Empty,
        /// Replacing the last load's document with an empty one. A load may be waiting for it.
        Emptying,
        /// Loading, or showing, the present load's document.
        InUse,
        /// A load failed or was given up: the page serves no further one.
        Spoilt,
    };

    class Questions;

    class Injector : public QWebEngineUrlRequestInterceptor
    {
    public:
        explicit Injector(HiddenPage& page) : m_page(page) {}

        void interceptRequest(QWebEngineUrlRequestInfo& request) override;
        void reset() { m_injected = false; }

    private:
        HiddenPage& m_page;
        bool m_injected = false;
    };

    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

    LoadNumber beginLoad(std::shared_ptr<BrowserClient> owner, Callback callback);
    void startLoad();
    void startEmptying();
    void empty();
    void spoil();
    void report(WebEngineViewWrapper::LoadResult result) const;
    void onLoadingChanged(const QWebEngineLoadingInfo& load);
    void onEmptied(const QWebEngineLoadingInfo& load);
    void onLoaded(const QWebEngineLoadingInfo& load);
    /// Holds the answer among the present load's open questions.
    template <typename Value>
    std::function<void(const Value&)> forThisLoad(std::function<void(const Value&)> answer);

    std::shared_ptr<BrowserClient> m_owner;
    LoadNumber m_load = 0;
    /// The loads that the page was opened for; a close counts none.
    int m_opened = 0;
    /// Shared with the engine's callbacks, which may come when the page is gone.
    const std::shared_ptr<Questions> m_questions;
    State m_state = State::Empty;
    int m_emptyingAttempt = 0;
    QUrl m_address;
    Callback m_callback;
    Injector m_injector{*this};
    QWebEngineView m_view;
};

} // namespace corvane::webengine
