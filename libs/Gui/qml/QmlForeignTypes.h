#pragma once

// What MetaTypeInit registers, stated once more for the type descriptions that qmllint reads: keep the two alike.
// ListModelWithIndex, which it registers in corvane.base, is left out: QML names no such type.

#include <Gui/Translator.h>
#include <Gui/accessibility/CurrentEntry.h>
#include <Gui/qml/Contrast.h>
#include <Gui/qml/GlobalMouse.h>
#include <Gui/qml/LinearFunc.h>
#include <Gui/qml/Mnemonics.h>
#include <Gui/qml/PaintedImage.h>
#include <Gui/qml/SlowGrowthHyperbole.h>
#include <Gui/qml/UnicodeFontConverter.h>

#include <QAction>

#include <Base/qml/QmlForeign.h>

namespace Gui::Qml::Types {

PELMORA_QML_CREATABLE(Gui::Qml::SlowGrowthHyperbole, SlowGrowthHyperbole)
PELMORA_QML_CREATABLE(Gui::Qml::LinearFunc, LinearFunc)
PELMORA_QML_CREATABLE(Gui::UnicodeFontConverter, UnicodeFontConverter)
PELMORA_QML_CREATABLE(Gui::Qml::PaintedImage, PaintedImage)
PELMORA_QML_UNCREATABLE(QAction, QAction)
PELMORA_QML_SINGLETON(Gui::Qml::GlobalMouse, GlobalMouse)

struct MnemonicsForeign
{
    Q_GADGET
    QML_FOREIGN(Gui::Qml::Mnemonics)
    QML_NAMED_ELEMENT(Mnemonics)
    QML_SINGLETON
    QML_ADDED_IN_VERSION(1, 1)
};

struct ContrastForeign
{
    Q_GADGET
    QML_FOREIGN(Gui::Qml::Contrast)
    QML_NAMED_ELEMENT(Contrast)
    QML_SINGLETON
    QML_ADDED_IN_VERSION(1, 1)
};

struct CurrentEntryForeign
{
    Q_GADGET
    QML_FOREIGN(Gui::Qml::CurrentEntry)
    QML_NAMED_ELEMENT(CurrentEntry)
    QML_SINGLETON
    QML_ADDED_IN_VERSION(1, 1)
};

PELMORA_QML_SINGLETON(Gui::Translator, Translator)

} // namespace Gui::Qml::Types
