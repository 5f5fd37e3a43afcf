#pragma once

#include <Dravelin/main/LibraryMessage.h>

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace views {

/// The outcome tables of the library and of the window's database, with
/// which the stand-ins word their errors, limits and messages as the application's view models do.
class Outcomes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    Q_INVOKABLE Dravelin::ViewModel::LibraryMessage
    library(int state, const QString& outputFolder, const QString& libraryJournal, int maxOutputFolderLength) const;

    Q_INVOKABLE QVariantMap appDatabase(int failure, const QString& file) const;
};

} // namespace views
