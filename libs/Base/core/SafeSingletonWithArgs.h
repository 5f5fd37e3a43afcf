#pragma once

#include <corvane/utils/MakeSharedHelper.h>

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <Base/qml/QmlModule.h>

#include <utility>

namespace Base {

/// Base of a QObject class `T` that exists once per process and needs constructor arguments: made by
/// `create` in the GUI thread, and deleted with the application object, the newest singleton first.
/// `T` may keep its constructor protected.
template <typename T>
class SafeSingletonWithArgs : public QObject
{
public:
    /// Does nothing while the object exists.
    template <typename... Arguments>
    static void create(Arguments&&... arguments)
    {
        createAs<T>(std::forward<Arguments>(arguments)...);
    }

    /// The object, or null before `create` and after its destruction.
    static T* instance() { return holder().data(); }
    /// The object, for a `T` that is a QML singleton: every engine uses it, and none deletes it.
    static T* create(QQmlEngine*, QJSEngine*) { return Qml::programSingleton(instance()); }
    static bool isCreated() { return !holder().isNull(); }

    static void release() { delete instance(); }

protected:
    SafeSingletonWithArgs() = default;

    /// As `create`, for a subclass of `T` that is to be the one object.
    template <typename Derived, typename... Arguments>
    static void createAs(Arguments&&... arguments)
    {
        if (isCreated())
            return;
        holder() = new corvane::MakeSharedHelper<Derived>(std::forward<Arguments>(arguments)...);
        qAddPostRoutine(&release);
    }

private:
    static QPointer<T>& holder()
    {
        static QPointer<T> guard;
        return guard;
    }
};

} // namespace Base
