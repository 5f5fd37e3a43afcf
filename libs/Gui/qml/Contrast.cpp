#include <Gui/qml/Contrast.h>

#include <Platform/DesktopContrast.h>

#include <QCoreApplication>

namespace Gui::Qml {

Contrast* Contrast::instance()
{
    // Owned by the application object, so that it goes before the bus connections do.
    static Contrast* const contrast = new Contrast;
    return contrast;
}

Contrast* Contrast::create(QQmlEngine*, QJSEngine*)
{
    return Base::Qml::programSingleton(instance());
}

Contrast::Contrast() : QObject(QCoreApplication::instance()), m_named(Platform::DesktopContrast::namedHigh())
{
    Platform::DesktopContrast::followPortal(this, [this](bool high) { setFromPortal(high); });
}

void Contrast::setFromPortal(bool high)
{
    const bool before = this->high();
    m_fromPortal = high;
    if (this->high() != before)
        emit highChanged();
}

} // namespace Gui::Qml
