#pragma once

#include <AppUtils/MetaTypeInit.h>

#include <QObject>

namespace AppUtils::Qml {

namespace AuthStateNamespace {
Q_NAMESPACE

/// Whether the user is signed in to a service. "AuthState" in the QML module "corvane.application".
enum class AuthState
{
    LoggedInState,
    LoggedOutState,
    LoadState
};
Q_ENUM_NS(AuthState)

} // namespace AuthStateNamespace

using AuthStateNamespace::AuthState;

} // namespace AppUtils::Qml
