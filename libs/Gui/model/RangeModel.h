#pragma once

#include <QObject>

#include <optional>
#include <utility>

namespace Gui {

/// The two handles of a range selector over a fixed span. Neither handle limits the other. GUI thread only.
class RangeModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double min READ min CONSTANT)
    Q_PROPERTY(double max READ max CONSTANT)
    Q_PROPERTY(bool maxDefined READ maxDefined CONSTANT)
    Q_PROPERTY(bool doublePermitted READ doublePermitted CONSTANT)
    Q_PROPERTY(double leftValue READ leftValue WRITE setLeftValue NOTIFY leftValueChanged)
    Q_PROPERTY(double rightValue READ rightValue WRITE setRightValue NOTIFY rightValueChanged)
    Q_PROPERTY(bool set READ isSet NOTIFY setChanged)

public:
    using Bounds = std::pair<std::optional<double>, std::optional<double>>;

    RangeModel(double min, double max, bool maxDefined, bool doublePermitted, QObject* parent = nullptr);

    double min() const { return m_min; }
    double max() const { return m_max; }
    bool maxDefined() const { return m_maxDefined; }
    bool doublePermitted() const { return m_doublePermitted; }

    /// Rounded to two decimals if `doublePermitted`, otherwise outwards to whole numbers.
    double leftValue() const;
    double rightValue() const;
    void setLeftValue(double value);
    void setRightValue(double value);
    void setValues(double left, double right);

    /// Whether the user has narrowed the range.
    bool isSet() const;
    Q_INVOKABLE void reset();

    /// Whether the values are too close for the model to tell apart.
    bool isEqual(double a, double b) const;
    /// The lower and the upper limit; absent for a handle that rests at its end of the span.
    Bounds bounds() const;

signals:
    void leftValueChanged();
    void rightValueChanged();
    void setChanged();

private:
    const double m_min;
    const double m_max;
    const bool m_maxDefined;
    const bool m_doublePermitted;
    double m_leftValue;
    double m_rightValue;
};

} // namespace Gui
