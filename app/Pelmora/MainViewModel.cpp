#include "MainViewModel.h"

#include <Dravelin/QmlTypes.h>
#include <Notification/Center.h>

#include <QQmlEngine>

namespace ViewModel {
namespace {

void registerQmlTypes()
{
    qRegisterMetaType<Feedback::Message>("Feedback::Message");
    // Dravelin/QmlForeignTypes.h describes these types for qmllint: keep the two alike.
    qmlRegisterUncreatableType<Main>("corvane.application", 1, 0, "MainViewModel",
                                     QStringLiteral("Cant'create MainViewModel!"));
}

Q_COREAPP_STARTUP_FUNCTION(registerQmlTypes)

} // namespace

Main::Main(std::shared_ptr<corvane::http::HttpConnectionSettings> connectionSettings, AppUtils::MainServices services)
    : Dravelin::ViewModel::Main(std::move(connectionSettings), std::move(services), /*stage=*/QString(),
                                /*databaseNameInfix=*/QString())
{
    setCompany("Velnor GMBH");
}

void Main::onMessageReceived(const Feedback::Message& message)
{
    if (auto* center = Notification::Center::instance())
        center->pushMessage(message);
}

} // namespace ViewModel
