#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvane::advertisement::details {

/// One advertisement of the feed.
struct rotation
{
    std::string id;
    std::string url;
    std::string text;
    std::string bannerurl;
    /// Its weight in the draw.
    std::uint32_t rate = 0;
};

/// A placement: the advertisements that take turns in one spot. For one thread at a time.
struct context
{
    /// Seeds the generator from the clock.
    context();
    explicit context(std::uint32_t seed);

    /// A copy of one entry, drawn by rate. Null if the rates add up to 0, modulo 2^32.
    std::shared_ptr<rotation> pick();

    /// A placement without a name answers to every name.
    std::string id;
    std::vector<std::shared_ptr<rotation>> entries;
    /// The state of a rand48 generator.
    std::uint64_t generator = 0;
};

using contexts = std::vector<std::shared_ptr<context>>;

} // namespace corvane::advertisement::details
