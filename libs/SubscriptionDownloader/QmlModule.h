#pragma once

#include <Base/qml/QmlModule.h>

// The QML module "corvane.subscriptiondownloader": the library's views, and what they are typed by (the stacks'
// abstract classes, the list's filter and its sort modes), which the build registers from their QML_ELEMENT and kin.

namespace SubscriptionDownloader {

/// Keeps the module's registration, which the build writes, in the program.
void keepQmlModule();

// In the header, included by every user of the module's types.
static const Base::Qml::ModuleKeeper<&keepQmlModule> qmlModuleKeeper;

} // namespace SubscriptionDownloader
