#pragma once

#include <corvane/utils/MakeSharedHelper.h>

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <Base/qml/QmlModule.h>

namespace Base {

/// Base of a QObject class `T` that exists once per process: made by the first `instance()`, which belongs
/// in the GUI thread, and deleted with the application object, the newest singleton first.
/// `T` may keep its constructor protected.
template <typename T>
class SafeSingleton : public QObject
{
public:
    /// The object, or null once it has been destroyed. It is never made a second time.
    static T* instance() { return holder().data(); }
    /// The object, for a `T` that is a QML singleton: every engine uses it, and none deletes it.
    static T* create(QQmlEngine*, QJSEngine*) { return Qml::programSingleton(instance()); }

    static void release() { delete instance(); }

protected:
    SafeSingleton() = default;

private:
    static QPointer<T>& holder()
    {
        static QPointer<T> guard = [] {
            T* object = new corvane::MakeSharedHelper<T>();
            qAddPostRoutine(&release);
            return object;
        }();
        return guard;
    }
};

} // namespace Base
