#pragma once

#include <QSharedPointer>

#include <memory>

namespace corvane::http {
class HttpRequestsPool;
}

namespace Feedback {
class MessageCenter;
}

namespace SoftwareUpdate {
class Manager;
}

namespace AppUtils {

/// What the start-up hands to the main view model. Each layer moves it on to its base class.
struct MainServices
{
    QSharedPointer<SoftwareUpdate::Manager> updateManager;
    std::shared_ptr<corvane::http::HttpRequestsPool> requestsPool;
    /// Shared with the start-up, which lets its share go only after the main view model is gone, so that the
    /// messages stop with the window that shows them.
    std::shared_ptr<Feedback::MessageCenter> messageCenter;
};

} // namespace AppUtils
