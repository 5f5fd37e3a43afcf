#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Base {

/// The HTTP library's URL grammar, for QML.
class Url : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// True if the whole text is a well-formed URL in printable ASCII.
    Q_INVOKABLE static bool isValid(const QString& url);
};

} // namespace Base
