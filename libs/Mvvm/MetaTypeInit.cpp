#include <Mvvm/MetaTypeInit.h>

#include <Mvvm/Dialog.h>

#include <QQmlEngine>

namespace Mvvm::Qml {

MetaTypeInit::MetaTypeInit()
{
    static bool scheduled = false;
    if (!std::exchange(scheduled, true))
        qAddPreRoutine(&registerTypes);
}

void MetaTypeInit::registerTypes()
{
    qRegisterMetaType<Dialog*>();
    // Mvvm/QmlForeignTypes.h describes these types for qmllint: keep the two alike.
    qmlRegisterSingletonType<Dialog>("corvane.mvvm", 1, 0, "Dialog", [](QQmlEngine*, QJSEngine*) {
        QJSEngine::setObjectOwnership(Dialog::instance(), QJSEngine::CppOwnership);
        return Dialog::instance();
    });
}

} // namespace Mvvm::Qml
