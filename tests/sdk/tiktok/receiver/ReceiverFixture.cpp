#include "ReceiverFixture.h"

#include <corvane/webengine/CookieUtils.h>

namespace corvane::tiktokreceiver {

Ids Pack::ids() const
{
    Ids result;
    std::ranges::transform(publications, std::back_inserter(result), &Publication::id);
    return result;
}

Ids idsOf(const site::Posts& posts)
{
    Ids result;
    std::ranges::transform(posts, std::back_inserter(result), &site::Post::id);
    return result;
}

std::unique_ptr<webengine::CookiesStorer> storerOf(const std::string& serializedCookies)
{
    auto storer = std::make_unique<webengine::CookiesStorer>();
    for (const auto& cookie : webengine::utils::parseCookies(serializedCookies))
        storer->addCookie(cookie);
    return storer;
}

ReceiverFixture::~ReceiverFixture()
{
    shutDown();
}

void ReceiverFixture::start(const WebViewTimings& timings, const std::string& settings)
{
    shutDown();
    m_view = std::make_unique<webengine::WebEngineView>();
    m_context = std::make_shared<AsyncContext>();
    m_core = Core::create(m_context, *m_view, timings);

    Answer<bool> initialised;
    m_core->init(settings, initialised);
    ASSERT_TRUE(initialised.get());

    const auto into = [](std::string& field) { return [&field](std::string value) { field = std::move(value); }; };
    m_core->initAccount(m_stored.name, m_stored.avatarUrl, storerOf(m_stored.cookies),
                        {into(m_stored.name), into(m_stored.avatarUrl), into(m_stored.cookies)});
}

void ReceiverFixture::shutDown()
{
    if (m_core)
        m_core->finishWorkingSession();
    if (m_context)
        m_context->stop();
    m_core.reset();
    m_context.reset();
    m_view.reset();
}

ReceivedPost ReceiverFixture::fetch(const std::string& link)
{
    Answer<ReceivedPost> post;
    m_core->getSinglePublication(link, post);
    return post.get();
}

FoundSource ReceiverFixture::lookUp(ContentSourceType type, const std::string& name, const std::string& id)
{
    Answer<FoundSource> found;
    m_core->getContentSource(type, name, id, m_controller, found);
    return found.get();
}

std::shared_ptr<ContentSource> ReceiverFixture::open(ContentSourceType type, const std::string& name,
                                                     const std::string& id)
{
    const auto [error, source] = lookUp(type, name, id);
    if (error)
        throw std::system_error(error, "looking up " + name);
    return source;
}

Pack ReceiverFixture::nextPack(ContentSource& source)
{
    Answer<Pack> pack;
    source.receiveNextPublicationsPack(m_controller, pack);
    return pack.get();
}

Ids ReceiverFixture::readAll(ContentSource& source)
{
    Ids ids;
    while (source.hasMorePublications()) {
        const Pack pack = nextPack(source);
        if (pack.error)
            throw std::system_error(pack.error, "reading " + source.sourceTitle());
        std::ranges::copy(pack.ids(), std::back_inserter(ids));
    }
    return ids;
}

void ReceiverFixture::tamper(const std::string& text, const std::function<void(site::Response&)>& edit)
{
    m_site.tamper([text, edit](const site::Request& request, site::Response& response) {
        if ((request.host() + request.target).find(text) != std::string::npos)
            edit(response);
    });
}

void ReceiverFixture::replaceAnswers(const std::string& text, const site::Response& replacement)
{
    tamper(text, [replacement](site::Response& response) { response = replacement; });
}

ReceiverFixture::StoredAccount ReceiverFixture::storedAccount()
{
    Answer<StoredAccount> stored;
    m_context->post([this, stored] { stored(m_stored); });
    return stored.get();
}

} // namespace corvane::tiktokreceiver
