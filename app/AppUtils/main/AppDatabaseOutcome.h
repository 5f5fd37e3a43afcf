#pragma once

#include <AppUtils/main/MainViewModelWithAppDb.h>

#include <QVariantMap>

namespace AppUtils::Qml {

/// What a failure of the window's own database, which keeps the notifications and the news, comes to for the user,
/// in one table: for each failure, the text of the message that tells it and the buttons that it offers. Any thread;
/// it holds no state.
class AppDatabaseOutcome
{
public:
    using Failure = MainViewModelWithAppDb::AppDatabaseFailure;
    using Action = MainViewModelWithAppDb::AppDatabaseAction;

    /// The message of `failure` of the database `file`: "title", "text", "icon" and "buttons", each a map of
    /// "action" (an `Action`), "text" and "role". A failure that has no row is told as `OtherFailure`.
    static QVariantMap message(Failure failure, const QString& file);
    /// Whether a row of the table tells `failure`.
    static bool hasRow(Failure failure);
};

} // namespace AppUtils::Qml
