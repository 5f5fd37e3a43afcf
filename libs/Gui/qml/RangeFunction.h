#pragma once

#include <QObject>

namespace Gui::Qml {

/// Maps a slider's scale of 0 to 100 onto a range of values, and back.
class RangeFunction : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE virtual double map(double x) const = 0;
    Q_INVOKABLE virtual double reverse(double y) const = 0;

protected:
    /// False, and nothing is stored, if the value is as good as equal to the stored one.
    static bool update(double& stored, double value);
};

} // namespace Gui::Qml
