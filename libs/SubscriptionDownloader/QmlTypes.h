#pragma once

namespace SubscriptionDownloader {

/// Registers the library's enumerations and its list filter in the QML module "corvane.application".
void registerQmlTypes();

/// Has the application object's constructor run `registerQmlTypes`, or runs it now if that object exists.
/// Only the first call counts.
void scheduleQmlTypeRegistration();

} // namespace SubscriptionDownloader
