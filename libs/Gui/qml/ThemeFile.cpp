#include <Gui/qml/ThemeFile.h>

#include <Base/log/Log.h>

#include <QQmlComponent>
#include <QQmlEngine>

namespace Gui::Qml {
namespace {

QUrl& chosenFile()
{
    static QUrl url;
    return url;
}

} // namespace

void ThemeFile::choose(const QUrl& url)
{
    chosenFile() = url;
}

QObject* ThemeFile::make(QObject* user) const
{
    QQmlEngine* engine = user ? qmlEngine(user) : nullptr;
    if (chosenFile().isEmpty() || !engine)
        return nullptr;

    QQmlComponent component(engine, chosenFile());
    QObject* theme = component.isReady() ? component.create() : nullptr;
    if (!theme) {
        Base::Log::error("Theme", component.errorString());
        return nullptr;
    }
    // The engine would otherwise take an object that a call returns as its own to collect. It deletes its children
    // after its singletons, which are bound to this object.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    theme->setParent(engine);
    return theme;
}

} // namespace Gui::Qml
