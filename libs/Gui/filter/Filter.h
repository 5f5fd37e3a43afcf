#pragma once

#include <Gui/filter/FilterDescription.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Gui {

/// Decides which objects a `SortFilterModel` shows. GUI thread only.
class Filter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(Gui::FilterDescription description READ description CONSTANT)
    Q_PROPERTY(bool hasDescription READ hasDescription CONSTANT)

public:
    using StateEntries = std::vector<std::pair<std::string, std::string>>;

    /// `name` is for the user; `key`, which may be empty, names the filter in `stateEntries`.
    explicit Filter(const QString& name, const QString& key = {}, QObject* parent = nullptr);

    QString name() const { return m_name; }
    const std::optional<QString>& key() const { return m_key; }
    FilterDescription description() const { return m_description.value_or(FilterDescription()); }
    bool hasDescription() const { return m_description.has_value(); }
    void setDescription(const QString& title, const QString& text) { m_description = {title, text}; }

    virtual QString type() const = 0;
    /// These two are asked for every row, so they must be cheap. The object may be null.
    virtual bool isActive() const = 0;
    virtual bool accepts(QObject* object) const = 0;
    /// Returns to the state in which nothing is filtered out.
    Q_INVOKABLE virtual void reset() = 0;
    /// The filter's state as keys and values.
    virtual StateEntries stateEntries() const = 0;

signals:
    /// `isActive` or `accepts` may answer differently now.
    void filterChanged();

private:
    std::optional<QString> m_key;
    QString m_name;
    std::optional<FilterDescription> m_description;
};

} // namespace Gui
