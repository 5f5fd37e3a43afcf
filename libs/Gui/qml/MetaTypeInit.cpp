#include <Gui/qml/MetaTypeInit.h>

#include <Gui/Translator.h>
#include <Gui/accessibility/CurrentEntry.h>
#include <Gui/accessibility/ItemAccessible.h>
#include <Gui/qml/Contrast.h>
#include <Gui/qml/GlobalMouse.h>
#include <Gui/qml/LinearFunc.h>
#include <Gui/qml/Mnemonics.h>
#include <Gui/qml/PaintedImage.h>
#include <Gui/qml/SlowGrowthHyperbole.h>
#include <Gui/qml/UnicodeFontConverter.h>

#include <QAction>
#include <QQmlEngine>

// These macros do not work inside a namespace.
static void registerComponents()
{
    Q_INIT_RESOURCE(gui_qml);
}

static void unregisterComponents()
{
    Q_CLEANUP_RESOURCE(gui_qml);
}

namespace Gui::Qml {

MetaTypeInit::MetaTypeInit()
{
    static bool scheduled = false;
    if (!std::exchange(scheduled, true))
        qAddPreRoutine(&registerTypes);
}

void MetaTypeInit::registerTypes()
{
    installAccessibleInterfaces();
    constexpr char module[] = "corvane.gui";
    // Gui/qml/QmlForeignTypes.h describes these types for qmllint: keep the two alike.
    qmlRegisterModule(module, 1, 1);
    qmlRegisterType<SlowGrowthHyperbole>(module, 1, 0, "SlowGrowthHyperbole");
    qmlRegisterType<LinearFunc>(module, 1, 0, "LinearFunc");
    qmlRegisterType<UnicodeFontConverter>(module, 1, 0, "UnicodeFontConverter");
    qmlRegisterType<PaintedImage>(module, 1, 0, "PaintedImage");
    qmlRegisterUncreatableType<QAction>(module, 1, 0, "QAction", "Cant'create QAction!");
    qmlRegisterSingletonType<GlobalMouse>(module, 1, 0, "GlobalMouse",
                                          [](QQmlEngine*, QJSEngine*) { return new GlobalMouse; });
    qmlRegisterSingletonType<Mnemonics>(module, 1, 1, "Mnemonics",
                                        [](QQmlEngine*, QJSEngine*) { return new Mnemonics; });
    qmlRegisterSingletonType<Contrast>(module, 1, 1, "Contrast", [](QQmlEngine*, QJSEngine*) {
        QJSEngine::setObjectOwnership(Contrast::instance(), QJSEngine::CppOwnership);
        return Contrast::instance();
    });
    qmlRegisterSingletonType<CurrentEntry>(module, 1, 1, "CurrentEntry",
                                           [](QQmlEngine*, QJSEngine*) { return new CurrentEntry; });
    qmlRegisterSingletonType<Translator>(module, 1, 0, "Translator", [](QQmlEngine*, QJSEngine*) {
        QJSEngine::setObjectOwnership(Translator::instance(), QJSEngine::CppOwnership);
        return Translator::instance();
    });
    qmlRegisterUncreatableType<ListModelWithIndex>("corvane.base", 1, 0, "ListModelWithIndex",
                                                   "Cant'create ListModelWithIndex!");
}

void initResources()
{
    registerComponents();
}

void cleanupResources()
{
    unregisterComponents();
}

} // namespace Gui::Qml
