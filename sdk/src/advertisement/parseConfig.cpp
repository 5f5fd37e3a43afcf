#include <corvane/advertisement/parseConfig.h>

#include <corvane/utils/Ascii.h>
#include <corvane/utils/Text.h>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>

namespace corvane::advertisement {
namespace {

using Element = boost::property_tree::ptree;

constexpr char attributesNode[] = "<xmlattr>";

std::string attribute(const Element& element, const std::string& name)
{
    return element.get(attributesNode + ("." + name), "");
}

/// The tree keeps the attributes in a child of their own, which would pass for an element that has no filter.
std::vector<std::reference_wrapper<const Element>> children(const Element& parent)
{
    std::vector<std::reference_wrapper<const Element>> elements;
    for (const auto& [name, child] : parent) {
        if (name != attributesNode)
            elements.emplace_back(child);
    }
    return elements;
}

/// A decimal number with an optional sign; a negative one wraps around.
template <typename Unsigned>
std::optional<Unsigned> parseWrapping(std::string_view text)
{
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    const auto value = ascii::parseInteger<Unsigned>(text);
    return value && negative ? static_cast<Unsigned>(0u - *value) : value;
}

/// A version of exactly four components as one comparable number.
std::optional<std::uint64_t> versionKey(const std::string& version)
{
    std::vector<std::string> pieces;
    boost::split(pieces, version, boost::is_any_of(".,"), boost::token_compress_on);
    if (pieces.size() != 4)
        return std::nullopt;

    std::uint64_t key = 0;
    for (const auto& piece : pieces) {
        const auto component = parseWrapping<std::uint16_t>(piece);
        if (!component)
            return std::nullopt;
        key = key << 16 | *component;
    }
    return key;
}

bool coversVersion(const Element& section, const std::string& version)
{
    const auto key = versionKey(version);
    const auto lowest = versionKey(attribute(section, "min-version")).value_or(0);
    const auto highest =
        versionKey(attribute(section, "max-version")).value_or(std::numeric_limits<std::uint64_t>::max());
    return !key || (lowest <= *key && *key <= highest);
}

bool nameMatches(const std::string& wanted, const std::string& actual)
{
    return wanted.empty() || actual.empty() || wanted == actual;
}

bool listMatches(std::string list, const std::string& code)
{
    std::erase(list, ' ');
    auto pieces = splitAll(list, ",");
    std::erase(pieces, "");
    return pieces.empty() || code.empty() || std::ranges::any_of(pieces, [&](const std::string& piece) {
               return piece == "*" || ascii::equalsIgnoreCase(piece, code);
           });
}

std::shared_ptr<details::rotation> readEntry(const Element& entry)
{
    return std::make_shared<details::rotation>(
        details::rotation{.id = attribute(entry, "id"),
                          .url = entry.get("url", ""),
                          .text = entry.get("text", ""),
                          .bannerurl = entry.get("bannerurl", ""),
                          .rate = parseWrapping<std::uint32_t>(attribute(entry, "rate")).value_or(0)});
}

std::shared_ptr<details::context> readPlacement(const Element& placement)
{
    auto context = std::make_shared<details::context>();
    context->id = attribute(placement, "id");
    std::ranges::transform(children(placement), std::back_inserter(context->entries), readEntry);
    return context;
}

/// Deeper than any real feed, and far more elements than one holds.
constexpr int maxDepth = 64;
constexpr int maxElements = 100000;

/// Where `end` next occurs from `from` on, past it; the text's end if it does not.
std::size_t skipPast(const std::string& text, std::size_t from, std::string_view end)
{
    const std::size_t found = text.find(end, from);
    return found == std::string::npos ? text.size() : found + end.size();
}

/// Where the tag that starts at `from` ends, past its ">", quoted ones passed over.
std::size_t tagEnd(const std::string& text, std::size_t from)
{
    char quote = 0;
    for (std::size_t i = from + 1; i < text.size(); ++i) {
        if (quote != 0) {
            if (text[i] == quote)
                quote = 0;
        } else if (text[i] == '"' || text[i] == '\'') {
            quote = text[i];
        } else if (text[i] == '>') {
            return i + 1;
        }
    }
    return text.size();
}

/// The reader descends into every element on the stack, so a feed nested without end is refused before it.
void checkBounds(const std::string& text)
{
    int depth = 0;
    int elements = 0;
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at)) {
        if (text.compare(at, 4, "<!--") == 0) {
            at = skipPast(text, at, "-->");
        } else if (text.compare(at, 9, "<![CDATA[") == 0) {
            at = skipPast(text, at, "]]>");
        } else if (text.compare(at, 2, "<?") == 0 || text.compare(at, 2, "<!") == 0) {
            at = tagEnd(text, at);
        } else {
            const std::size_t end = tagEnd(text, at);
            const bool closing = text.compare(at, 2, "</") == 0;
            const bool empty = end >= 2 && text[end - 2] == '/';
            if (closing)
                --depth;
            else if (++elements > maxElements)
                throw boost::property_tree::xml_parser_error("the feed holds too many elements", "", 0);
            else if (!empty && ++depth > maxDepth)
                throw boost::property_tree::xml_parser_error("the feed nests too deep", "", 0);
            at = end;
        }
    }
}

} // namespace

details::contexts parseConfig(std::istream& input, const std::string& applicationId, const std::string& platform,
                              const std::string& version, const std::string& region, const std::string& locale)
{
    std::cout << "ADVERTISEMENT: " << region << ':' << locale << std::endl;

    const std::string text(std::istreambuf_iterator<char>(input), {});
    checkBounds(text);
    std::istringstream checked(text);
    Element document;
    boost::property_tree::read_xml(checked, document, boost::property_tree::xml_parser::no_comments);

    const auto groupApplies = [&](const Element& group) {
        return listMatches(attribute(group, "region"), region) && listMatches(attribute(group, "locale"), locale);
    };
    const auto sectionApplies = [&](const Element& section) {
        return nameMatches(attribute(section, "id"), applicationId) && coversVersion(section, version) &&
               nameMatches(attribute(section, "os"), platform);
    };

    details::contexts placements;
    for (const Element& root : children(document)) {
        for (const Element& group : children(root)) {
            if (!groupApplies(group))
                continue;
            for (const Element& section : children(group)) {
                if (sectionApplies(section))
                    std::ranges::transform(children(section), std::back_inserter(placements), readPlacement);
            }
        }
    }
    return placements;
}

} // namespace corvane::advertisement
