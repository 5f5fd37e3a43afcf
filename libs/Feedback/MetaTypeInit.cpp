/*
 * Registers the library's types in two stages: static objects schedule the work, and Qt runs it
 * once the application object is constructed.
 */
#include <Feedback/MetaTypeInit.h>

#include <Feedback/advertisement/Ad.h>
#include <Feedback/links/UrlParams.h>
#include <Feedback/messages/Message.h>

#include <Feedback/news/NewsCenter.h>

#include <Base/qml/QmlModule.h>

#include <QCoreApplication>

#include <optional>

PELMORA_QML_MODULE_REGISTRATION(corvane_feedback)

namespace Feedback {

MetaTypeInit::MetaTypeInit()
{
    Base::Qml::keepModuleRegistration(&qml_register_types_corvane_feedback);
    // Each source file that includes the header constructs its own object, so this flag lets only
    // the first one schedule.
    static bool scheduled = false;
    if (!std::exchange(scheduled, true))
        qAddPreRoutine(&registerTypes);
}

void MetaTypeInit::registerTypes()
{
    qRegisterMetaType<Ad>();
    qRegisterMetaType<MessageAction>();
    qRegisterMetaType<Message>();
    qRegisterMetaType<NewsFragmentFilter*>();
    qRegisterMetaType<NewsFragment*>();
    qRegisterMetaType<UrlParams::Options>();

    // These let QML pass a number, or null, as the value of an analytics event.
    using Value = std::optional<int>;
    qRegisterMetaType<Value>();
    QMetaType::registerConverter<int, Value>();
    // QML numbers can arrive as doubles; they are rounded, so 2.6 becomes 3. Null becomes an empty
    // value, not 0.
    QMetaType::registerConverter<double, Value>([](double number) { return Value(qRound(number)); });
    QMetaType::registerConverter<std::nullptr_t, Value>([](std::nullptr_t) { return Value(); });
}

} // namespace Feedback
