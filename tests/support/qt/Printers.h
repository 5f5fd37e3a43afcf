#pragma once

#include <QDebug>
#include <QString>
#include <QVariant>

#include <ostream>

// Makes failed expectations show Qt's values as text.

inline void PrintTo(const QString& text, std::ostream* stream)
{
    *stream << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QVariant& value, std::ostream* stream)
{
    *stream << QDebug::toString(value).toStdString();
}
