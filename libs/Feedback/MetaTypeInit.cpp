#include <Feedback/MetaTypeInit.h>

#include <Feedback/advertisement/Ad.h>
#include <Feedback/links/UrlParams.h>
#include <Feedback/messages/Message.h>

#include <QCoreApplication>

#include <optional>

namespace Feedback {

MetaTypeInit::MetaTypeInit()
{
    static bool scheduled = false;
    if (!std::exchange(scheduled, true))
        qAddPreRoutine(&registerTypes);
}

void MetaTypeInit::registerTypes()
{
    qRegisterMetaType<Ad>();
    qRegisterMetaType<MessageAction>();
    qRegisterMetaType<Message>();
    qRegisterMetaType<UrlParams::Options>();

    // These let QML pass a number, or null, as the value of an analytics event.
    using Value = std::optional<int>;
    qRegisterMetaType<Value>();
    QMetaType::registerConverter<int, Value>();
    QMetaType::registerConverter<double, Value>([](double number) { return Value(qRound(number)); });
    QMetaType::registerConverter<std::nullptr_t, Value>([](std::nullptr_t) { return Value(); });
}

} // namespace Feedback
