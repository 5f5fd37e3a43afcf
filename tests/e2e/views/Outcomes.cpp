#include "Outcomes.h"

#include <AppUtils/main/AppDatabaseOutcome.h>
#include <Dravelin/main/LibraryOutcome.h>
#include <Dravelin/stacks/StacksFileOutcome.h>

namespace views {

Dravelin::ViewModel::LibraryMessage Outcomes::library(int state, const QString& outputFolder,
                                                      const QString& libraryJournal, int maxOutputFolderLength) const
{
    using Dravelin::ViewModel::LibraryOutcome;
    return LibraryOutcome::message(Dravelin::ViewModel::Main::State(state),
                                   {outputFolder, libraryJournal, maxOutputFolderLength});
}

QVariantMap Outcomes::imported(int result, const QString& path, int added, const QString& problem,
                               int listedAlready) const
{
    using Dravelin::ViewModel::StacksFileOutcome;
    return StacksFileOutcome::imported(StacksFileOutcome::Result(result), path, added, problem, listedAlready);
}

QVariantMap Outcomes::exported(int result, const QString& path, int count, const QString& problem) const
{
    using Dravelin::ViewModel::StacksFileOutcome;
    return StacksFileOutcome::exported(StacksFileOutcome::Result(result), path, count, problem);
}

QVariantMap Outcomes::appDatabase(int failure, const QString& file) const
{
    using AppUtils::Qml::AppDatabaseOutcome;
    return AppDatabaseOutcome::message(AppDatabaseOutcome::Failure(failure), file);
}

} // namespace views
