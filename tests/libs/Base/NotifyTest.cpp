/*
 * Checks that lists, the models over them and property bindings keep in step as items and
 * properties change. A NotifyList announces a change before and after it happens; NotifyListModel
 * turns that into row signals for its views and also follows the watched properties of the items.
 * Signals are written down as short strings, so that one comparison covers their order, number and
 * contents. Some tests destroy a list, a source or a converter early, while a model or binding
 * still refers to it.
 */
#include <Base/notify/NotifyListModel.h>
#include <Base/notify/NotifyObject.h>
#include <Base/notify/NotifySelectionModel.h>
#include <Base/notify/PropertyBinding.h>
#include <support/qt/Printers.h>

#include <QSignalSpy>

using namespace testing;
using namespace Base;

namespace {

template <typename Object = QObject>
QSharedPointer<Object> item(const QString& name)
{
    auto object = QSharedPointer<Object>::create();
    object->setObjectName(name);
    return object;
}

QString names(const NotifyList::Items& items)
{
    QString all;
    for (const auto& object : items)
        all += object->objectName();
    return all;
}

/// The list "abc" under a model that records what it tells its views.
struct Shown
{
    // The items go in before the signals are connected, so told starts empty. An insertion is told
    // as +first-last, a move as from>before, changed data as ~row with the first role, if one is
    // given.
    explicit Shown(const QStringList& propertyNames = {"objectName"}) : model(&list, propertyNames)
    {
        list.append({item("a"), item("b"), item("c")});
        QObject::connect(&model, &NotifyListModel::rowsInserted,
                         [this](auto, int first, int last) { told += QString("+%1-%2").arg(first).arg(last); });
        QObject::connect(&model, &NotifyListModel::rowsRemoved,
                         [this](auto, int first, int last) { told += QString("-%1-%2").arg(first).arg(last); });
        // Qt gives the row that the moved one comes to stand before, in the numbering from before
        // the move: 0 to 2 is told as 0>3.
        QObject::connect(&model, &NotifyListModel::rowsMoved, [this](auto, int first, int, auto, int before) {
            told += QString("%1>%2").arg(first).arg(before);
        });
        QObject::connect(&model, &NotifyListModel::dataChanged, [this](auto first, auto, const QList<int>& roles) {
            told += QString("~%1").arg(first.row()) + (roles.isEmpty() ? "" : QString(":%1").arg(roles.first()));
        });
        QObject::connect(&model, &NotifyListModel::modelReset, [this] { told += "reset"; });
    }

    NotifyList list;
    NotifyListModel model;
    QString told;
};

TEST(NotifyList, AnnouncesEachChangeToItsModelAndIgnoresBadIndices)
{
    const struct
    {
        void (*change)(NotifyList&);
        QString result;
        // In "2 1x 1b" action 2 puts x at 1 in place of b at 1; a -1 without names marks a side
        // that has no items. Where this is left empty, neither signal may come.
        QString record; // action, new index and items, old index and items
        QString told;
    } cases[] = {
        {[](NotifyList& l) { l.append(item("x")); }, "abcx", "1 3x -1", "+3-3"},
        {[](NotifyList& l) { l.append(l.items()); }, "abcabc", "1 3abc -1", "+3-5"},
        {[](NotifyList& l) {
             l.prepend({item("x"), item("y")});
         },
         "xyabc", "1 0xy -1", "+0-1"},
        {[](NotifyList& l) { l.insert(1, item("x")); }, "axbc", "1 1x -1", "+1-1"},
        {[](NotifyList& l) { l.replace(1, item("x")); }, "axc", "2 1x 1b", "~1"},
        {[](NotifyList& l) { l.removeAt(1); }, "ac", "3 -1 1b", "-1-1"},
        {[](NotifyList& l) { EXPECT_EQ((*l.erase(l.begin()))->objectName(), "b"); }, "bc", "3 -1 0a", "-0-0"},
        {[](NotifyList& l) { l.move(0, 2); }, "bca", "4 2a 0a", "0>3"},
        {[](NotifyList& l) { l.move(2, 0); }, "cab", "4 0c 2c", "2>0"},
        {[](NotifyList& l) { l.swapItemsAt(0, 2); }, "cba", "5 2a 0c", "~0~2"},
        {[](NotifyList& l) { l.clear(), l.clear(); }, "", "6 -1 -1abc", "reset"},
        {[](NotifyList& l) { l.append(NotifyList::Items()), l.insert(4, item("x")), l.insert(-1, item("x")); }, "abc"},
        {[](NotifyList& l) { l.removeAt(3), l.removeAt(-1), l.erase(l.end()), l.replace(3, item("x")); }, "abc"},
        {[](NotifyList& l) { l.move(1, 1), l.move(0, 3), l.swapItemsAt(1, 1), l.swapItemsAt(-1, 1); }, "abc"},
    };
    for (const auto& [change, result, record, told] : cases) {
        SCOPED_TRACE(result.toStdString());
        Shown shown;
        QStringList seen;
        // The names are read from the list while the signal runs, so the same change must be seen
        // first over "abc" and then over the result.
        const auto note = [&](const ListChangedSignalArgs& args) {
            seen << QString("%1: %2 %3%4 %5%6")
                        .arg(names(shown.list.items()), QString::number(args.action()),
                             QString::number(args.newStartIndex()), names(args.newItems()),
                             QString::number(args.oldStartIndex()), names(args.oldItems()));
        };
        QObject::connect(&shown.list, &NotifyList::listAboutToBeChanged, note);
        QObject::connect(&shown.list, &NotifyList::listChanged, note);

        change(shown.list);

        EXPECT_EQ(names(shown.list.items()), result);
        EXPECT_EQ(seen, record.isEmpty() ? QStringList() : QStringList({"abc: " + record, result + ": " + record}));
        EXPECT_EQ(shown.told, told);
    }
}

TEST(NotifyListModel, RefreshesTheRowsOfWatchedItems)
{
    // Roles follow the order of the names: objectName is 259, and the name before it, which the
    // items lack, still takes 258 and gives no data.
    Shown shown({"missing", "objectName"});
    const auto notifier = item<NotifyObject>("n");
    const auto replaced = shown.list.at(0);
    shown.list.replace(0, notifier);
    shown.list.move(2, 1);
    shown.told.clear();

    // A plain object is followed by its property's own signal and told without a role. A
    // NotifyObject is heard through notifyPropertyChanged, with the role, and updateRequested,
    // without one; its own setObjectName tells nothing.
    shown.list.at(1)->setObjectName("C");
    replaced->setObjectName("gone");
    notifier->setObjectName("unannounced");
    notifier->notifyPropertyChanged("unwatched", 1, 0);
    notifier->notifyPropertyChanged("objectName", 1, 0);
    emit notifier->updateRequested();
    EXPECT_EQ(shown.told, "~1~0:259~0");

    const QModelIndex row = shown.model.index(1);
    EXPECT_EQ(row.data(NotifyListModel::ObjectRole).value<QObject*>(), shown.list.at(1).data());
    EXPECT_EQ(row.data(259), "C");
    for (const int role : {0, 258, 260})
        EXPECT_FALSE(row.data(role).isValid()) << role;

    // The rows follow the list: "nCb" becomes "Cnd".
    shown.list.swapItemsAt(0, 2);
    shown.list.append(item("d"));
    shown.list.removeAt(0);
    shown.told.clear();
    // The notifier went from row 0 to 2 by the swap and to 1 by the removal, so a row remembered
    // from when it was connected would be wrong.
    emit notifier->updateRequested();
    shown.list.at(0)->setObjectName("C2");
    shown.list.at(2)->setObjectName("D");
    EXPECT_EQ(shown.told, "~1~0~2");

    Shown unwatched(QStringList{});
    unwatched.list.at(0)->setObjectName("A");
    EXPECT_EQ(unwatched.told, "");
}

TEST(NotifyListModel, OutlivesItsList)
{
    auto list = std::make_unique<NotifyList>();
    const auto survivor = item("a");
    list->append(survivor);
    NotifyListModel model(list.get(), {"objectName"});
    // Taken while the list lives and read after its end, when it must give no data.
    const QModelIndex row = model.index(0);
    const QSignalSpy changes(&model, &NotifyListModel::dataChanged);

    list.reset();
    survivor->setObjectName("b");

    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(row.data(NotifyListModel::ObjectRole).isValid());
    EXPECT_EQ(changes.size(), 0);
}

TEST(NotifyListModel, HasAnIndexForEachItemAndNoneBesideOrBelow)
{
    Shown shown;
    const QModelIndex last = shown.model.index(2);
    EXPECT_EQ(last.data(NotifyListModel::ObjectRole).value<QObject*>(), shown.list.at(2).data());
    EXPECT_EQ(shown.model.rowCount(last), 0);
    // Row 3 is one past the end, column 1 lies beside the only column, and an item has no rows
    // below it.
    for (const auto& [row, column, parent] : {std::tuple{-1, 0, QModelIndex()}, {3, 0, {}}, {0, 1, {}}, {0, 0, last}})
        EXPECT_FALSE(shown.model.index(row, column, parent).isValid()) << row << ", " << column;
    shown.list.removeAt(2);
    EXPECT_FALSE(shown.model.index(2).isValid());
}

TEST(NotifySelectionModel, SelectsRanges)
{
    Shown shown;
    NotifySelectionModel selection(&shown.model);
    // With no current index there is no range to start, so nothing is selected.
    selection.selectFromCurrent(shown.model.index(1), QItemSelectionModel::Select);
    EXPECT_FALSE(selection.hasSelection());

    selection.selectAll();
    selection.setCurrentIndex(shown.model.index(2), QItemSelectionModel::NoUpdate);
    // All three are selected and the current row is 2, so toggling 1 to 2 turns both off and
    // leaves row 0.
    selection.selectFromCurrent(shown.model.index(1), QItemSelectionModel::Toggle);
    EXPECT_THAT(selection.selectedIndexes(), ElementsAre(shown.model.index(0)));

    selection.unselectAll();
    EXPECT_FALSE(selection.hasSelection());
}

TEST(PropertyBinding, CopiesInTheDirectionsOfItsMode)
{
    // Both names after construction, after the source is set to "S" and after the target is set to "T".
    const std::pair<PropertyBinding::Mode, QString> cases[] = {
        {PropertyBinding::TwoWay, "ss SS TT"},
        {PropertyBinding::OneWay, "ss SS ST"},
        {PropertyBinding::OneWayToSource, "tt St TT"},
    };
    // In "tt St TT" of OneWayToSource the source takes t at once, its own S does not reach the
    // target, and T is then copied back.
    for (const auto& [mode, expected] : cases) {
        auto source = item("s");
        const auto target = item("t");
        const QSignalSpy targetSignals(target.data(), &QObject::objectNameChanged);
        const PropertyBinding binding(target.data(), "objectName", source.data(), "objectName", mode);

        QString seen = names({source, target});
        source->setObjectName("S");
        seen += ' ' + names({source, target});
        target->setObjectName("T");
        EXPECT_EQ(seen + ' ' + names({source, target}), expected);
        // The one signal is that of the T set above; what the binding itself writes to the target,
        // such as S, must come without one.
        EXPECT_EQ(targetSignals.size(), 1);

        source.reset();
        target->setObjectName("alone");
    }
}

TEST(PropertyBinding, FollowsANotifyObjectThroughAConverter)
{
    struct EvenOnly : PropertyValueConverter
    {
        QVariant convert(QObject*, const QString&, const QVariant& value) override
        {
            // An odd number gives an invalid value, which leaves the target as it was: after 3 it
            // still reads #2.
            return value.toInt() % 2 == 0 ? "#" + value.toString() : QVariant();
        }
    };
    auto converter = std::make_unique<EvenOnly>();
    NotifyObject source;
    QObject target;
    const PropertyBinding binding(&target, "objectName", &source, "count", PropertyBinding::OneWay, converter.get());
    const auto targetAfter = [&](int count, const QString& announced) {
        // count is a dynamic property with no change signal, so the binding learns of it only from
        // the announcement.
        source.setProperty("count", count);
        source.notifyPropertyChanged(announced, count, {});
        return target.objectName();
    };

    EXPECT_EQ(targetAfter(2, "count"), "#2");
    EXPECT_EQ(targetAfter(3, "count"), "#2");
    EXPECT_EQ(targetAfter(4, "other"), "#2");
    converter.reset();
    // With its converter gone the binding passes the plain value on, so even an odd 5 arrives,
    // without the #.
    EXPECT_EQ(targetAfter(5, "count"), "5");
}

} // namespace
