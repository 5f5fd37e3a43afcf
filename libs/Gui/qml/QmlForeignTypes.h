#pragma once

// What MetaTypeInit registers, stated once more for the type descriptions that qmllint reads: keep the two alike.
// ListModelWithIndex, which it registers in corvane.base, is left out: QML names no such type.

#include <Gui/Translator.h>
#include <Gui/qml/GlobalMouse.h>
#include <Gui/qml/LinearFunc.h>
#include <Gui/qml/Mnemonics.h>
#include <Gui/qml/PaintedImage.h>
#include <Gui/qml/SlowGrowthHyperbole.h>
#include <Gui/qml/UnicodeFontConverter.h>

#include <QAction>

#include <QtQml/qqmlregistration.h>

namespace Gui::Qml::Types {

struct SlowGrowthHyperboleForeign
{
    Q_GADGET
    QML_FOREIGN(Gui::Qml::SlowGrowthHyperbole)
    QML_NAMED_ELEMENT(SlowGrowthHyperbole)
};

struct LinearFuncForeign
{
    Q_GADGET
    QML_FOREIGN(Gui::Qml::LinearFunc)
    QML_NAMED_ELEMENT(LinearFunc)
};

struct UnicodeFontConverterForeign
{
    Q_GADGET
    QML_FOREIGN(Gui::UnicodeFontConverter)
    QML_NAMED_ELEMENT(UnicodeFontConverter)
};

struct PaintedImageForeign
{
    Q_GADGET
    QML_FOREIGN(Gui::Qml::PaintedImage)
    QML_NAMED_ELEMENT(PaintedImage)
};

struct QActionForeign
{
    Q_GADGET
    QML_FOREIGN(QAction)
    QML_NAMED_ELEMENT(QAction)
    QML_UNCREATABLE("")
};

struct GlobalMouseForeign
{
    Q_GADGET
    QML_FOREIGN(Gui::Qml::GlobalMouse)
    QML_NAMED_ELEMENT(GlobalMouse)
    QML_SINGLETON
};

struct MnemonicsForeign
{
    Q_GADGET
    QML_FOREIGN(Gui::Qml::Mnemonics)
    QML_NAMED_ELEMENT(Mnemonics)
    QML_SINGLETON
    QML_ADDED_IN_VERSION(1, 1)
};

struct TranslatorForeign
{
    Q_GADGET
    QML_FOREIGN(Gui::Translator)
    QML_NAMED_ELEMENT(Translator)
    QML_SINGLETON
};

} // namespace Gui::Qml::Types
