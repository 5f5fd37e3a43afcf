/*
 * Stores an empty key as no key, so that key() can be tested directly.
 */
#include <Gui/filter/Filter.h>

namespace Gui {

Filter::Filter(const QString& name, const QString& key, QObject* parent) : QObject(parent), m_name(name)
{
    if (!key.isEmpty())
        m_key = key;
}

} // namespace Gui
