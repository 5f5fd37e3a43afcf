/*
 * Adapts the shared main view model to this application, with its company name and with received
 * messages passed on as notifications.
 */
#include "MainViewModel.h"

#include <Notification/Center.h>

namespace ViewModel {
namespace {

void registerQmlTypes()
{
    qRegisterMetaType<Feedback::Message>("Feedback::Message");
}

// Runs the registration when the QCoreApplication is constructed.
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
    // Without a notification center the message is dropped.
    if (auto* center = Notification::Center::instance())
        center->pushMessage(message);
}

} // namespace ViewModel
