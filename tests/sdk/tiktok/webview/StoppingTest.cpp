#include "ModeratorFixture.h"

namespace corvane::tiktokreceiver {
namespace {

enum class Ending
{
    ControllerStops,
    SessionIsFinished,
    NextLoadBegins,
    ModeratorGoes,
};

/// Each test leaves a procedure in a wait of an hour. It must answer, and leave no timer for the context's
/// `stop` to wait for.
class Stopping : public ModeratorFixture, public testing::WithParamInterface<Ending>
{
protected:
    Stopping() { useTimings(endless); }

    static constexpr WebViewTimings endless{
        .retryDelay = 1h, .captchaDelay = 1h, .loadTimeout = 1h, .pollInterval = 1h, .pollTimeout = 1h};

    /// Calls of the view are answered in order, so a few round trips let a procedure reach its next timer.
    void letItReachItsWait()
    {
        ASSERT_TRUE(comesToHold("location.protocol === 'https:' && document.readyState === 'complete'"));
        for (int trip = 0; trip < 5; ++trip)
            holds("true");
    }

    template <typename Value>
    Value end(const Answer<Value>& answer)
    {
        EXPECT_FALSE(answer.hasCome());
        EXPECT_TRUE(m_moderator->isWorkingSessionActive());
        switch (GetParam()) {
        case Ending::ControllerStops:
            m_controller.stop();
            break;
        case Ending::SessionIsFinished:
            m_moderator->finishWorkingSession();
            EXPECT_FALSE(m_moderator->isWorkingSessionActive());
            break;
        case Ending::NextLoadBegins:
            EXPECT_EQ(load(root).type, HtmlPageType::Content);
            break;
        case Ending::ModeratorGoes:
            m_moderator.reset();
            break;
        }
        return answer.get();
    }

    Answer<LoadedPage> startLoading(const site::Response& replacement)
    {
        m_site.tamper([replacement](const site::Request& request, site::Response& response) {
            if (request.path() == "/@alice")
                response = replacement;
        });
        Answer<LoadedPage> page;
        m_moderator->loadPage(alice, m_controller, true, page);
        EXPECT_TRUE(support::waitUntil([&] { return !m_site.requests("/@alice").empty(); }));
        return page;
    }

    Answer<std::optional<Texts>> startCollecting()
    {
        EXPECT_TRUE(load(root).loaded);
        Answer<std::optional<Texts>> texts;
        m_moderator->tryToGetJsonsWithPublications(m_controller, ContentSourceType::User, texts);
        letItReachItsWait();
        return texts;
    }
};

TEST_P(Stopping, DuringALoad)
{
    EXPECT_FALSE(end(startLoading({.body = "Never ends", .breakAfter = 1, .breakKind = site::Break::Stall})).loaded);
}

TEST_P(Stopping, BeforeTheNextLoad)
{
    const auto page = startLoading(site::loginWallPage());
    letItReachItsWait();
    EXPECT_FALSE(end(page).loaded);
}

TEST_P(Stopping, AfterACaptcha)
{
    WebViewTimings timings = endless;
    timings.retryDelay = 0ms;
    useTimings(timings);
    const auto page = startLoading(site::captchaPage());
    letItReachItsWait();
    EXPECT_FALSE(end(page).loaded);
    EXPECT_EQ(m_site.requests("/@alice").size(), 1U);
}

TEST_P(Stopping, WhileWaitingForAnswers)
{
    EXPECT_FALSE(end(startCollecting()));
}

TEST_P(Stopping, BeforeTheNextAttemptToCollect)
{
    WebViewTimings timings = endless;
    timings.pollTimeout = 0ms;
    useTimings(timings);
    EXPECT_FALSE(end(startCollecting()));
}

TEST_P(Stopping, WhileWaitingForThePageToGrow)
{
    ASSERT_TRUE(load(root).loaded);
    Answer<bool> grew;
    m_moderator->scrollPageDown(m_controller, grew);
    letItReachItsWait();
    EXPECT_FALSE(end(grew));
}

INSTANTIATE_TEST_SUITE_P(Endings, Stopping,
                         testing::Values(Ending::ControllerStops, Ending::SessionIsFinished, Ending::NextLoadBegins,
                                         Ending::ModeratorGoes));

using Stopped = ModeratorFixture;

TEST_F(Stopped, ProceduresFailWithoutTouchingTheSite)
{
    EXPECT_FALSE(m_moderator->isWorkingSessionActive());
    EXPECT_FALSE(collect());
    EXPECT_FALSE(scroll());

    m_controller.stop();
    EXPECT_FALSE(load(root).loaded);
    EXPECT_TRUE(m_site.requests().empty());
}

} // namespace
} // namespace corvane::tiktokreceiver
