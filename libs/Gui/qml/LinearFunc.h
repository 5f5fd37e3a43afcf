/*
 * Declares a line that is set by its two end values; a change signal follows only where the
 * inherited `update` returns true.
 */
#pragma once

#include <Gui/qml/RangeFunction.h>
#include <QtQml/qqmlregistration.h>

namespace Gui::Qml {

/// The straight line from `a` at 0 to `b` at 100.
class LinearFunc : public RangeFunction
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double a READ a WRITE setA NOTIFY aChanged)
    Q_PROPERTY(double b READ b WRITE setB NOTIFY bChanged)

public:
    explicit LinearFunc(double a = 0, double b = 0);

    double a() const { return m_a; }
    double b() const { return m_b; }
    void setA(double a);
    void setB(double b);

    double map(double x) const override;
    double reverse(double y) const override;

signals:
    void aChanged();
    void bChanged();

private:
    double m_a;
    // May lie below `m_a`: from 10 down to 0, 50 maps to 5.
    double m_b;
};

} // namespace Gui::Qml
