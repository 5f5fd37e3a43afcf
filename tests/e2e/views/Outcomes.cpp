/*
 * Turns plain numbers and strings from QML into the application's own outcome messages, holding no
 * wording or state itself.
 */
#include "Outcomes.h"

#include <AppUtils/main/AppDatabaseOutcome.h>
#include <Dravelin/main/LibraryOutcome.h>

namespace views {

Dravelin::ViewModel::LibraryMessage Outcomes::library(int state, const QString& outputFolder,
                                                      const QString& libraryJournal, int maxOutputFolderLength) const
{
    using Dravelin::ViewModel::LibraryOutcome;
    // The cast checks no range, so callers pass a value of Main::State. The braces fill by
    // position: swapping the two strings would still compile.
    return LibraryOutcome::message(Dravelin::ViewModel::Main::State(state),
                                   {outputFolder, libraryJournal, maxOutputFolderLength});
}

QVariantMap Outcomes::appDatabase(int failure, const QString& file) const
{
    using AppUtils::Qml::AppDatabaseOutcome;
    return AppDatabaseOutcome::message(AppDatabaseOutcome::Failure(failure), file);
}

} // namespace views
