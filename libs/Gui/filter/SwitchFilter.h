/*
 * Provides an on/off filter around a predicate. While it is off, isActive is false and
 * SortFilterModel does not call accepts.
 */
#pragma once

#include <Gui/filter/Filter.h>

#include <functional>

namespace Gui {

/// A filter that applies a predicate while it is switched on. It starts switched off.
class SwitchFilter : public Filter
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY filterChanged)

public:
    using Predicate = std::function<bool(QObject*)>;

    // Compared by holdsSwitchFilter, which places the filter among the basic ones.
    static constexpr char typeName[] = "switchfilter";

    SwitchFilter(const QString& name, Predicate predicate, const QString& key = {}, QObject* parent = nullptr);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    QString type() const override { return typeName; }
    bool isActive() const override { return m_enabled; }
    // The object is null for a row that carries none, so the predicate must handle null.
    bool accepts(QObject* object) const override { return m_predicate(object); }
    void reset() override { setEnabled(false); }
    StateEntries stateEntries() const override;

private:
    bool m_enabled = false;
    Predicate m_predicate;
};

} // namespace Gui
