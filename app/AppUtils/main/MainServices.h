#pragma once

#include <QSharedPointer>

#include <memory>

namespace corvane::http {
class HttpRequestsPool;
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
};

} // namespace AppUtils
