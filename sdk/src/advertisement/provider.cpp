#include <corvane/advertisement/provider.h>

#include "InstanceImpl.h"

#include <corvane/advertisement/download.h>
#include <corvane/advertisement/parseConfig.h>
#include <corvane/http/context/HttpApplicationContext.h>

#include <algorithm>
#include <sstream>

namespace corvane::advertisement {

std::jthread provider::create(const http::HttpApplicationContext& context, const std::string& url,
                              const std::string& applicationId, const std::string& platform, const std::string& version,
                              const std::string& region, const std::string& locale, Callback callback)
{
    auto load = [=](std::stop_token stopToken) -> std::pair<State, std::shared_ptr<provider>> {
        const auto document = download(context, url, std::move(stopToken));
        if (!document)
            return {DownloadFailed, nullptr};
        try {
            std::istringstream input(*document);
            return {Ready,
                    std::make_shared<provider>(parseConfig(input, applicationId, platform, version, region, locale))};
        } catch (const std::exception&) {
            return {ParseFailed, nullptr};
        }
    };

    return std::jthread([load = std::move(load), callback = std::move(callback)](std::stop_token stopToken) {
        const auto [state, loaded] = load(std::move(stopToken));
        try {
            if (callback)
                callback(state, loaded);
        } catch (...) {
            // Nobody is left to tell, and an exception that leaves a thread ends the program.
        }
    });
}

provider::provider(details::contexts contexts) : m_contexts(std::move(contexts)) {}

provider::~provider() = default;

std::shared_ptr<instance> provider::get(const std::string& placement)
{
    const auto found = std::ranges::find_if(
        m_contexts, [&](const auto& context) { return context->id.empty() || context->id == placement; });
    const auto entry = found == m_contexts.end() ? nullptr : (*found)->pick();
    return entry ? std::make_shared<instance_impl>(*entry) : nullptr;
}

} // namespace corvane::advertisement
