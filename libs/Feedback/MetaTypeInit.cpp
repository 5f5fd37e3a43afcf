#include <Feedback/MetaTypeInit.h>

#include <Feedback/advertisement/Ad.h>
#include <Feedback/links/UrlParams.h>
#include <Feedback/messages/Message.h>

#include <Feedback/communication/Communication.h>
#include <Feedback/news/NewsCenter.h>

#include <QCoreApplication>
#include <QQmlEngine>

#include <optional>

namespace Feedback {

MetaTypeInit::MetaTypeInit()
{
    static bool scheduled = false;
    if (!std::exchange(scheduled, true))
        qAddPreRoutine(&registerTypes);
}

namespace {

constexpr char moduleName[] = "corvane.feedback";

void registerQmlTypes()
{
    // Feedback/QmlForeignTypes.h describes these types for qmllint: keep the two alike.
    qmlRegisterSingletonType<Communication>(moduleName, 1, 0, "Communication",
                                            [](QQmlEngine*, QJSEngine*) { return new Communication; });
    // The center is the application's, made before the engine; QML must not delete it.
    qmlRegisterSingletonType<NewsCenter>(moduleName, 1, 0, "NewsCenter", [](QQmlEngine*, QJSEngine*) {
        QJSEngine::setObjectOwnership(NewsCenter::instance(), QJSEngine::CppOwnership);
        return NewsCenter::instance();
    });
    qmlRegisterUncreatableType<NewsContentAbstractItem>(moduleName, 1, 0, "NewsContentAbstractItem",
                                                        "Cant'create NewsContentAbstractItem!");
}

} // namespace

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
    QMetaType::registerConverter<double, Value>([](double number) { return Value(qRound(number)); });
    QMetaType::registerConverter<std::nullptr_t, Value>([](std::nullptr_t) { return Value(); });
    registerQmlTypes();
}

} // namespace Feedback
