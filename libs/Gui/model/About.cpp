/*
 * Answers from the application object's properties at each call, and from the two strings given at
 * construction.
 */
#include <Gui/model/About.h>

#include <QCoreApplication>
#include <QDate>

namespace Gui {

About::About(const QString& company, const QString& stage) : m_company(company), m_stage(stage) {}

QString About::name() const
{
    return QCoreApplication::applicationName();
}

QString About::version() const
{
    const QString version = QCoreApplication::applicationVersion();
    // Version 2.1 with stage beta gives "2.1 beta"; without a stage no space is left at the end.
    return m_stage.isEmpty() ? version : version + ' ' + m_stage;
}

QString About::years() const
{
    return QString::number(QDate::currentDate().year());
}

QString About::company() const
{
    return m_company.isEmpty() ? QCoreApplication::organizationName() : m_company;
}

} // namespace Gui
