/*
 * Checks the Gui models, the value-mapping functions and the text and icon helpers through their
 * public calls. Each test builds its own objects, but inside a test the steps share state, so a
 * later expectation often depends on the calls before it. Signal spies and a connected handler
 * check when a change is announced, not just its result. Words wraps a small named-object list in
 * a SortFilterModel so that filtering and sorting can be compared as one string.
 */
#include <Gui/MetaTypeInit.h>
#include <Gui/filter/SortFilterModel.h>
#include <Gui/filter/SwitchFilter.h>
#include <Gui/model/ComboBoxItemData.h>
#include <Gui/model/ListModelWithIndex.h>
#include <Gui/model/RangeModel.h>
#include <Gui/model/SliderModel.h>
#include <Gui/qml/LinearFunc.h>
#include <Gui/qml/Mnemonics.h>
#include <Gui/qml/SlowGrowthHyperbole.h>
#include <Gui/qml/UnicodeFontConverter.h>
#include <Gui/system/Pixmaps.h>
#include <support/qt/Printers.h>

#include <QSignalSpy>
#include <gmock/gmock.h>

namespace {

using namespace Gui;

TEST(ListModelWithIndex, KeepsItsIndexWithinTheItems)
{
    const QVariant second = QVariant::fromValue(ComboBoxItemData{.label = "Two", .userData = 2});
    ListModelWithIndex model({"One", second});
    QSignalSpy moves(&model, &ListModelWithIndex::indexChanged);
    EXPECT_EQ(model.list(), (QStringList{"One", "Two"}));

    // This is a fresh but equal item, so the lookup must match by value. The index ends at 1 while
    // the one recorded signal carries -1, the index being left; the out-of-range 2 and -2 change
    // nothing and emit nothing.
    model.setValue(QVariant::fromValue(ComboBoxItemData{.label = "Two", .userData = 2}));
    model.setIndex(2);
    model.setIndex(-2);
    EXPECT_EQ(model.index(), 1);
    EXPECT_EQ(moves, QList<QVariantList>{{-1}});

    QSignalSpy values(&model, &ListModelWithIndex::valueChanged);
    // The index stays 1, yet the value under it becomes "b", so valueChanged must fire anyway.
    // With an empty list the requested 1 cannot hold and falls back to -1 with an invalid value.
    model.setVariantList({"a", "b"}, 1);
    EXPECT_EQ(values.size(), 1);
    model.setVariantList({}, 1);
    EXPECT_EQ(model.index(), -1);
    EXPECT_FALSE(model.value().isValid());
}

TEST(RangeModel, RoundsOutwardsAndReportsOnlyRealBounds)
{
    RangeModel range(0, 100, true, false);
    range.setLeftValue(0.05);
    range.setValues(-5, 200);
    EXPECT_FALSE(range.isSet());

    // 0.4 rounds down to 0, the lower limit, so the left side counts as no bound. 87.2 is shown as
    // 88, while bounds() keeps the unrounded number.
    range.setValues(0.4, 87.2);
    EXPECT_EQ(range.rightValue(), 88);
    EXPECT_EQ(range.bounds(), RangeModel::Bounds(std::nullopt, 87.2));
    range.setLeftValue(12.7);
    EXPECT_EQ(range.leftValue(), 12);
    range.reset();
    EXPECT_FALSE(range.isSet());

    // With the last flag true, values keep two decimals and go to the nearest: 12.346 gives 12.35,
    // where rounding down would give 12.34.
    RangeModel fine(0, 100, true, true);
    fine.setLeftValue(12.346);
    EXPECT_EQ(fine.leftValue(), 12.35);
}

TEST(SliderModel, ALimitTakesTheValueAlong)
{
    SliderModel slider(0, 100, 50);
    slider.setMax(40);
    // A change as small as 0.05 leaves the limit at 40.
    slider.setMax(40.05);
    EXPECT_EQ(slider.max(), 40);
    EXPECT_EQ(slider.value(), 40);
    slider.setValue(5);
    slider.setMin(10);
    EXPECT_EQ(slider.value(), 10);
}

struct Words : SortFilterModel
{
    explicit Words(const QStringList& words)
    {
        for (const QString& word : words) {
            list.append(QSharedPointer<QObject>::create());
            // Names are set before the source is attached, so the proxy never sees an unnamed
            // object.
            list.at(list.count() - 1)->setObjectName(word);
        }
        setSourceModel(&source);
    }

    // Reads through the proxy's own rows, so the result reflects both the filtering and the order.
    QString shown() const
    {
        QStringList words;
        for (int row = 0; row < rowCount(); ++row)
            words << index(row, 0).data(Base::NotifyListModel::ObjectRole).value<QObject*>()->objectName();
        return words.join(' ');
    }

    using SortFilterModel::addFilter;
    using SortFilterModel::addSorter;
    using SortFilterModel::removeFilter;

    // Must stay declared before source, which takes its address: members are built in this order
    // and destroyed in reverse.
    Base::NotifyList list;
    Base::NotifyListModel source{&list};
};

TEST(SortFilterModel, CombinesActiveFiltersWithTheSelectedSorterAndResets)
{
    Words words({"pear", "fig", "apple", "plum"});
    const auto withP =
        QSharedPointer<SwitchFilter>::create("P", [](QObject* o) { return o->objectName().contains('p'); });
    const auto brief =
        QSharedPointer<SwitchFilter>::create("Brief", [](QObject* o) { return o->objectName().size() < 5; });
    words.addFilter(withP);
    words.addFilter(brief);
    words.addSorter(QSharedPointer<Sorter>::create(
        "Name", [](QObject* a, QObject* b) { return a->objectName() < b->objectName(); }, 7));
    EXPECT_EQ(words.shown(), "pear fig apple plum");
    EXPECT_EQ(words.filters()->rowCount(), 2);
    EXPECT_EQ(words.advancedFilters()->rowCount(), 0);
    EXPECT_FALSE(words.resetAvailable());

    // With no sorter selected, descending order simply reverses the source order.
    words.setSortOrder(Qt::DescendingOrder);
    EXPECT_EQ(words.shown(), "plum apple fig pear");
    words.setSelectedSorterIndex(0);
    // The filter is switched on after being added, so the model has to react to the filter's own
    // change.
    withP->setEnabled(true);
    EXPECT_EQ(words.shown(), "plum pear apple");
    EXPECT_EQ(words.selectedSorterId(), 7);
    brief->setEnabled(true);
    EXPECT_EQ(words.shown(), "plum pear");
    words.removeFilter(withP);
    EXPECT_EQ(words.shown(), "plum pear fig");

    // Reset switches off the remaining filter and returns to ascending order but keeps the sorter
    // selected, hence the alphabetical result. An index without a sorter then restores source
    // order and reports id -1.
    words.reset();
    EXPECT_EQ(words.shown(), "apple fig pear plum");
    EXPECT_FALSE(words.resetAvailable());
    words.setSelectedSorterIndex(5);
    EXPECT_EQ(words.shown(), "pear fig apple plum");
    EXPECT_EQ(words.selectedSorterId(), -1);
}

TEST(RangeFunctions, SpanTheirRangeAndAreUpToDateWhenTheySignal)
{
    const Qml::LinearFunc line(10, 20);
    EXPECT_EQ(line.map(50), 15);
    EXPECT_EQ(line.reverse(15), 50);

    Qml::SlowGrowthHyperbole curve;
    double endSeenByHandler = 0;
    // Connected before setB so that the handler runs during the change; it would see a wrong end
    // value if the signal came before the curve was recalculated.
    QObject::connect(&curve, &Qml::SlowGrowthHyperbole::bChanged, [&] { endSeenByHandler = curve.map(100); });
    curve.setB(100);
    EXPECT_NEAR(endSeenByHandler, 100, 1e-6);
    EXPECT_NEAR(curve.map(0), 0, 1e-6);
    // Growth is held back until the very end: 99 maps to only about 49, while 100 maps to 100.
    EXPECT_NEAR(curve.map(99), 49.3, 0.1);
    EXPECT_NEAR(curve.reverse(curve.map(42)), 42, 1e-6);
}

TEST(UnicodeFontConverter, RestylesLettersAndReadsTheirStyleBack)
{
    UnicodeFontConverter converter;
    converter.setText("Bh z1!");
    converter.setStyle(UnicodeFontConverter::ItalicStyle);
    // Unicode keeps the italic h outside the main italic alphabet, as ℎ, so a fixed offset from
    // "a" is not enough. Digits and punctuation stay as they are.
    EXPECT_EQ(converter.text(), "𝐵ℎ 𝑧1!");
    converter.setFontFamily(UnicodeFontConverter::SansSerif);
    EXPECT_EQ(converter.text(), "𝘉𝘩 𝘻1!");
    // Unicode has no sans-serif script letters, so choosing cursive also moves the family back to
    // serif. That is why NormalStyle afterwards yields plain ASCII.
    converter.setStyle(UnicodeFontConverter::CursiveStyle);
    EXPECT_EQ(converter.text(), "ℬ𝒽 𝓏1!");
    EXPECT_EQ(converter.fontFamily(), UnicodeFontConverter::Serif);
    converter.setStyle(UnicodeFontConverter::NormalStyle);
    EXPECT_EQ(converter.text(), "Bh z1!");

    // Both letters are bold but only the first is italic, and the mixed style reads as normal.
    // Changing the weight must still leave each letter its own slant.
    converter.setText("𝑨𝐛");
    EXPECT_EQ(converter.weight(), UnicodeFontConverter::BoldWeight);
    EXPECT_EQ(converter.style(), UnicodeFontConverter::NormalStyle);
    converter.setWeight(UnicodeFontConverter::NormalWeight);
    EXPECT_EQ(converter.text(), "𝐴b");

    EXPECT_TRUE(converter.isSupported());
    converter.setText("12 [_]");
    EXPECT_FALSE(converter.isSupported());
}

TEST(Mnemonics, TheMarkedLetterIsUnderlinedAndIsTheAccessKeyAndEverythingElseShownAsItIs)
{
    struct Case
    {
        QString title, plain, underlined;
        // Zero means no access key. Qt letter keys have the uppercase codes, so the "v" in "Sa&ve"
        // gives Key_V.
        int key;
    };
    // "&&" is a "&" of the text; only the first marker counts; a marker at the end is just a character.
    for (const auto& [title, plain, underlined, key] : {
             // The "<b>&</b>" case pins the order of work: the marker applies to the raw "<",
             // which is then escaped as a whole inside the underline tags.
             Case{"&File", "File", "<u>F</u>ile", Qt::Key_F},
             Case{"Sa&ve As", "Save As", "Sa<u>v</u>e As", Qt::Key_V},
             Case{"Fish && &Chips", "Fish & Chips", "Fish &amp; <u>C</u>hips", Qt::Key_C},
             Case{"&Up &Down", "Up Down", "<u>U</u>p Down", Qt::Key_U},
             Case{"<b>&</b>", "<b></b>", "&lt;b&gt;<u>&lt;</u>/b&gt;", Qt::Key_Less},
             Case{"Plain &", "Plain &", "Plain &amp;", 0},
         }) {
        EXPECT_EQ(Gui::Qml::Mnemonics::plainText(title), plain) << title.toStdString();
        EXPECT_EQ(Gui::Qml::Mnemonics::underlinedText(title), underlined) << title.toStdString();
        EXPECT_EQ(Gui::Qml::Mnemonics::accessKey(title), key) << title.toStdString();
    }
}

TEST(Pixmaps, RecolouringKeepsCoverage)
{
    // A new QImage is uninitialised, so both pixels are set. Requesting the icon at 2 by 1 avoids
    // scaling that would blend them.
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, Qt::transparent);
    image.setPixelColor(1, 0, Qt::blue);
    const QImage result = recoloredIcon(QPixmap::fromImage(image), Qt::red).pixmap(2, 1).toImage();
    EXPECT_EQ(result.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(result.pixelColor(1, 0), QColor(Qt::red));

    // The suffix goes before the extension, which comes out in lower case; at ratio 1 the name is
    // returned untouched.
    EXPECT_EQ(hiDpiFileName("icon.PNG", 2), "icon@2x.png");
    EXPECT_EQ(hiDpiFileName("icon.PNG", 1), "icon.PNG");
    EXPECT_TRUE(hiDpiPixmap("/missing.png").isNull());
}

} // namespace
