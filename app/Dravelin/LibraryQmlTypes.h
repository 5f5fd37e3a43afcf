#pragma once

// The types of the libraries below that the views reach as part of corvane.application. The build describes and
// registers a module's types from its own library's headers only, so these declarations stand for the classes.

#include <AppUtils/AuthState.h>
#include <AppUtils/advertising/AdReceiver.h>
#include <AppUtils/proxy/ProxySettings.h>
#include <AppUtils/proxy/ProxyViewModel.h>
#include <AppUtils/proxy/SetupProxyViewModel.h>
#include <SoftwareUpdate/manager/Manager.h>

#include <QtQml/qqmlregistration.h>

namespace Dravelin::ViewModel::LibraryTypes {

/// For its enumerations: the proxy itself comes from the settings.
struct ProxyViewModel
{
    Q_GADGET
    QML_FOREIGN(AppUtils::Qml::ProxyViewModel)
    QML_NAMED_ELEMENT(ProxyViewModel)
    QML_UNCREATABLE("The proxy belongs to the settings")
};

/// The user's proxy, which the settings view model gives.
struct ProxySettings
{
    Q_GADGET
    QML_FOREIGN(AppUtils::Qml::ProxySettings)
    QML_NAMED_ELEMENT(ProxySettings)
    QML_UNCREATABLE("The proxy belongs to the settings")
};

/// The proxy's fields as they are typed, which the proxy gives.
struct SetupProxyViewModel
{
    Q_GADGET
    QML_FOREIGN(AppUtils::Qml::SetupProxyViewModel)
    QML_NAMED_ELEMENT(SetupProxyViewModel)
    QML_UNCREATABLE("The proxy's fields belong to the proxy")
};

/// The maker's advertisements, which the main view model receives for the banner.
struct AdReceiver
{
    Q_GADGET
    QML_FOREIGN(AppUtils::Qml::AdReceiver)
    QML_NAMED_ELEMENT(AdReceiver)
    QML_UNCREATABLE("The advertisements belong to the main view model")
};

/// The updates, which the settings view model gives.
struct SoftwareUpdateManager
{
    Q_GADGET
    QML_FOREIGN(SoftwareUpdate::Manager)
    QML_NAMED_ELEMENT(SoftwareUpdateManager)
    QML_UNCREATABLE("The updates belong to the settings")
};

namespace AuthState {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(AppUtils::Qml::AuthStateNamespace)
QML_NAMED_ELEMENT(AuthState)
} // namespace AuthState

} // namespace Dravelin::ViewModel::LibraryTypes
