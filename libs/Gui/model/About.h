#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Gui {

/// The texts of the About dialog, its view model.
class About
{
    Q_GADGET
    QML_VALUE_TYPE(about)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString years READ years CONSTANT)
    Q_PROPERTY(QString company READ company CONSTANT)
    Q_PROPERTY(QString stage READ stage CONSTANT)

public:
    About() = default;
    About(const QString& company, const QString& stage);

    QString name() const;
    /// The application's version, followed by the stage if there is one.
    QString version() const;
    QString years() const;
    /// The organisation's name, unless a company was given.
    QString company() const;
    QString stage() const { return m_stage; }

private:
    QString m_company;
    QString m_stage;
};

} // namespace Gui
