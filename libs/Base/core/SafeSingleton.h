#pragma once

#include <corvane/utils/MakeSharedHelper.h>

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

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
