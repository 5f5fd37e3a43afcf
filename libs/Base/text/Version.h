#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Base {

/// Dotted version numbers of up to four components. One that is missing or unreadable counts as 0.
class Version : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    Q_INVOKABLE static bool isLess(const QString& version1, const QString& version2);
    /// Whether each component that is written fits a component's range; one that does not would read as another
    /// number, so such a text is no version at all.
    Q_INVOKABLE static bool fits(const QString& version);
    /// "major.minor", with the third component unless it is 0, and never the fourth.
    Q_INVOKABLE static QString minimize(const QString& version);
};

} // namespace Base
