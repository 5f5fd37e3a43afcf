#pragma once

#include <Base/core/ApplicationDatabase.h>

namespace Feedback {
class NewsStorage;
}

namespace Notification {
class Storage;
}

namespace AppUtils::Qml {

/// The stores that the view models keep in the application's database.
class ApplicationDatabase : public Base::ApplicationDatabase
{
public:
    using Base::ApplicationDatabase::ApplicationDatabase;

    virtual std::shared_ptr<Notification::Storage> notificationStorage() const = 0;
    /// Null where the application keeps no news.
    virtual std::shared_ptr<Feedback::NewsStorage> newsStorage() const { return nullptr; }
};

} // namespace AppUtils::Qml
