/*
 * Builds actions from a handler or a link, which becomes a handler too; the inner action's trigger
 * is passed on as `actionTriggered`.
 */
#include <Notification/Action.h>

#include <Feedback/links/OpenLink.h>
#include <Feedback/links/UrlParams.h>

namespace Notification {
namespace {

Action::Handler linkOpener(const QString& url)
{
    // Holds its own copy of the URL, as the caller's may be gone when this runs; parameters are
    // added only then.
    return [url] { Feedback::openLink(Feedback::UrlParams::addParams(url, Feedback::UrlParams::LocaleOption)); };
}

} // namespace

Action::Action(const QString& title, Handler handler, CloseCondition closeCondition)
    : m_title(title), m_action(new Base::Action(std::move(handler), this)), m_closeCondition(std::move(closeCondition))
{
    connect(m_action, &Base::Action::triggered, this, &Action::actionTriggered);
}

Action::Action(const QString& title, const QString& url, bool closes) : Action(title, linkOpener(url), closes) {}

} // namespace Notification
