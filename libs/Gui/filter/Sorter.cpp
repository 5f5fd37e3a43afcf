/*
 * Holds a named comparison with an optional id; setting the enabled flag signals only a real
 * change.
 */
#include <Gui/filter/Sorter.h>

namespace Gui {

Sorter::Sorter(const QString& name, Comparison comparison, std::optional<int> id, QObject* parent)
    : QObject(parent), m_name(name), m_comparison(std::move(comparison)), m_id(id)
{}

void Sorter::setEnabled(bool enabled)
{
    if (std::exchange(m_enabled, enabled) != enabled)
        emit sorterChanged();
}

} // namespace Gui
