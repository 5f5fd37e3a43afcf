/*
 * Lets the notification tests push data into the one center of the process and read its two lists
 * back as plain strings. The helpers are static, as they act on that instance and hold no state.
 */
#pragma once

#include <Notification/Center.h>
#include <Notification/MetaTypeInit.h>
#include <Notification/filters/NotificationOf.h>

#include <support/Wait.h>
#include <support/qt/Printers.h>

/// The process's notification center, with short ways to fill and read it.
class CenterTest : public testing::Test
{
protected:
    using Data = Notification::NotificationData;

    static Notification::Center& center() { return *Notification::Center::instance(); }

    static Data titled(const QString& title)
    {
        Data data;
        data.title = title;
        // Pinned, so that no notice times out in the middle of a test.
        data.pin = true;
        return data;
    }

    // The action keeps a reference to clicks, which must outlive it.
    static std::unique_ptr<Notification::Action> button(const QString& title, int& clicks, bool closes)
    {
        return std::make_unique<Notification::Action>(
            title, [&clicks] { ++clicks; }, closes);
    }

    // Row 0 is the latest pop-up; the list must not be empty, as the result is dereferenced.
    static Notification::Notification& newest()
    {
        return *Notification::notificationOf(center().newNotifications()->index(0, 0));
    }
    /// The titles in the two lists, separated by blanks.
    static QString popUps() { return titlesIn(*center().newNotifications()); }
    static QString fullList() { return titlesIn(*center().userNotificationList()); }

private:
    static QString titlesIn(const QAbstractItemModel& model)
    {
        QStringList titles;
        for (int row = 0; row < model.rowCount(); ++row)
            titles << Notification::notificationOf(model.index(row, 0))->title();
        return titles.join(' ');
    }
};
