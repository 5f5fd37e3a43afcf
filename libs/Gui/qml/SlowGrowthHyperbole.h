#pragma once

#include <Gui/qml/RangeFunction.h>

#include <QPointF>
#include <QtQml/qqmlregistration.h>

namespace Gui::Qml {

/// A hyperbola from `a` at 0 to `b` at 100. The larger `c`, the flatter its start and the steeper its end.
class SlowGrowthHyperbole : public RangeFunction
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double a READ a WRITE setA NOTIFY aChanged)
    Q_PROPERTY(double b READ b WRITE setB NOTIFY bChanged)
    Q_PROPERTY(double c READ c WRITE setC NOTIFY cChanged)

public:
    explicit SlowGrowthHyperbole(double a = 0, double b = 0, double c = 1, QObject* parent = nullptr);

    double a() const { return m_a; }
    double b() const { return m_b; }
    double c() const { return m_c; }
    void setA(double a);
    void setB(double b);
    void setC(double c);

    double map(double x) const override;
    double reverse(double y) const override;

signals:
    void aChanged();
    void bChanged();
    void cChanged();

private:
    /// Where the two asymptotes cross.
    QPointF asymptotes() const;

    double m_a;
    double m_b;
    double m_c;
};

} // namespace Gui::Qml
