#include <Base/core/Dispatch.h>

#include <QThread>

#include <map>
#include <mutex>

namespace Base {
namespace {

std::shared_ptr<QObject> receiverIn(QThread* thread)
{
    static std::mutex mutex;
    static std::map<QThread*, std::shared_ptr<QObject>> receivers;

    const std::lock_guard lock(mutex);
    auto& receiver = receivers[thread];
    // A new thread can have the address of one that has been deleted.
    if (!receiver || receiver->thread() != thread) {
        receiver = std::make_shared<QObject>();
        receiver->moveToThread(thread);
    }
    return receiver;
}

} // namespace

Dispatch::Mailbox::Mailbox(QObject* context)
    : m_context(context), m_receiver(context ? receiverIn(context->thread()) : nullptr)
{}

void Dispatch::Mailbox::post(std::function<void()> call) const
{
    auto deliver = [context = m_context, call = std::move(call)] {
        if (context)
            call();
    };
    QMetaObject::invokeMethod(m_receiver.get(), std::move(deliver), Qt::QueuedConnection);
}

} // namespace Base
