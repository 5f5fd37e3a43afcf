#pragma once

#include <QObject>

namespace Gui {

/// The value of a slider and its limits. Changes of less than 0.1 are ignored. A limit that moves past the value
/// takes it along, but `setValue` accepts any number. GUI thread only.
class SliderModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double min READ min NOTIFY minChanged)
    Q_PROPERTY(double max READ max NOTIFY maxChanged)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)

public:
    SliderModel(double min, double max, double value, QObject* parent = nullptr);

    double min() const { return m_min; }
    double max() const { return m_max; }
    double value() const { return m_value; }
    void setMin(double min);
    void setMax(double max);
    void setValue(double value);

signals:
    void minChanged();
    void maxChanged();
    void valueChanged();

private:
    double m_min;
    double m_max;
    double m_value;
};

} // namespace Gui
