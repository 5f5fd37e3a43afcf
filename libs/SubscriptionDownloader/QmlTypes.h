#pragma once

namespace SubscriptionDownloader {

/// Registers the meta types of the library's view models, which the views reach through "corvane.application".
void registerQmlTypes();

/// Has the application object's constructor run `registerQmlTypes`, or runs it now if that object exists.
/// Only the first call counts.
void scheduleQmlTypeRegistration();

} // namespace SubscriptionDownloader
