#pragma once

#include <Gui/filter/SorterDescription.h>

#include <functional>
#include <optional>

namespace Gui {

/// One of the orders that a `SortFilterModel` offers. GUI thread only.
class Sorter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(Gui::SorterDescription description READ description CONSTANT)
    Q_PROPERTY(bool hasDescription READ hasDescription CONSTANT)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY sorterChanged)

public:
    /// True if the left object comes before the right one. Neither is null.
    using Comparison = std::function<bool(QObject*, QObject*)>;

    Sorter(const QString& name, Comparison comparison, std::optional<int> id = {}, QObject* parent = nullptr);

    QString name() const { return m_name; }
    std::optional<int> id() const { return m_id; }
    bool lessThan(QObject* left, QObject* right) const { return m_comparison(left, right); }

    SorterDescription description() const { return m_description.value_or(SorterDescription()); }
    bool hasDescription() const { return m_description.has_value(); }
    void setDescription(const QString& title, const QString& text) { m_description = {title, text}; }

    /// A flag for the views; the model does not consult it.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

signals:
    void sorterChanged();

private:
    QString m_name;
    Comparison m_comparison;
    std::optional<SorterDescription> m_description;
    std::optional<int> m_id;
    bool m_enabled = false;
};

} // namespace Gui
