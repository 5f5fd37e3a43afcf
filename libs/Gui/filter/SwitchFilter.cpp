/*
 * Switches a predicate on and off, signalling only real changes, so that a connected model does
 * not filter again needlessly.
 */
#include <Gui/filter/SwitchFilter.h>

namespace Gui {

SwitchFilter::SwitchFilter(const QString& name, Predicate predicate, const QString& key, QObject* parent)
    : Filter(name, key, parent), m_predicate(std::move(predicate))
{}

void SwitchFilter::setEnabled(bool enabled)
{
    if (std::exchange(m_enabled, enabled) != enabled)
        emit filterChanged();
}

Filter::StateEntries SwitchFilter::stateEntries() const
{
    // Without a key the entry would have no name.
    if (!key())
        return {};
    return {{key()->toStdString(), m_enabled ? "true" : "false"}};
}

} // namespace Gui
