/*
 * Constructing an object of this class has the library's types registered with Qt's meta-type
 * system when the application object is created.
 */
#include <Gui/MetaTypeInit.h>

#include <Gui/filter/SortFilterModel.h>
#include <Gui/filter/SwitchFilter.h>
#include <Gui/model/ComboBoxItemData.h>
#include <Gui/model/RangeModel.h>
#include <Gui/model/SliderModel.h>

namespace Gui {

MetaTypeInit::MetaTypeInit()
{
    static bool scheduled = false;
    // Only the first object schedules the registration; a second run would register the converter
    // again, which Qt refuses with a warning.
    if (!std::exchange(scheduled, true))
        qAddPreRoutine(&registerTypes);
}

void MetaTypeInit::registerTypes()
{
    qRegisterMetaType<AdvancedFilters*>("AdvancedFilters *");
    qRegisterMetaType<BasicFilters*>("BasicFilters *");
    qRegisterMetaType<SwitchFilter*>("Gui::Filter *");
    qRegisterMetaType<FilterDescription>();
    qRegisterMetaType<RangeModel*>("Gui::RangeSliderModel");
    qRegisterMetaType<SliderModel*>();
    qRegisterMetaType<Sorter*>();
    qRegisterMetaType<SortFilterModel*>();
    qRegisterMetaType<ComboBoxItemData>();
    // Lets a QVariant that holds an item convert to a string, giving its label.
    QMetaType::registerConverter<ComboBoxItemData, QString>([](const ComboBoxItemData& item) { return item.label; });
}

} // namespace Gui
