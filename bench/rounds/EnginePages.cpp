#include "EnginePages.h"

#include <corvane/webengine/OffDisplay.h>
#include <support/Wait.h>

#include <QCoreApplication>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <optional>
#include <stdexcept>

namespace {

/// The size of the program's hidden view.
constexpr QSize viewSize(1280, 800);

} // namespace

void EnginePages::loadEach(const std::vector<std::string>& addresses)
{
    for (const std::string& address : addresses)
        load(address);
}

void EnginePages::load(const std::string& address)
{
    {
        QWebEnginePage page(&m_profile);
        page.setAudioMuted(true);
        QWebEngineView view;
        view.setPage(&page);
        view.resize(viewSize);
        corvane::webengine::showOffDisplay(view);

        std::optional<bool> loaded;
        QObject::connect(&page, &QWebEnginePage::loadFinished, &page, [&loaded](bool ok) { loaded = ok; });
        page.load(QUrl(QString::fromStdString(address)));
        if (!support::waitUntil([&loaded] { return loaded.has_value(); }))
            throw std::runtime_error("The engine's load of " + address + " does not end");
        // A page that failed keeps less than one that shows the site, and would make the yardstick too small.
        if (!*loaded)
            throw std::runtime_error("The engine could not load " + address);
        // The view goes before its page, as the program's does.
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
