/*
 * Keeps the one installed `Links` object, which a later call of `setInstance` replaces and
 * destroys.
 */
#include <Feedback/links/Links.h>

namespace Feedback {
namespace {

constinit std::unique_ptr<Links> installedLinks;

} // namespace

Links* Links::instance()
{
    return installedLinks.get();
}

void Links::setInstance(std::unique_ptr<Links> links)
{
    installedLinks = std::move(links);
}

} // namespace Feedback
