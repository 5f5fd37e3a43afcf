// A list model whose items all change once. Were an item's row or the signal's sender found by a search, the time
// would grow with the square of the list's length: ten times the items would take about a hundred times as long.

#include <Base/notify/NotifyList.h>
#include <Base/notify/NotifyListModel.h>

#include <measure/Figures.h>

#include <QCoreApplication>

namespace {

void renameEveryItem(int count)
{
    Base::NotifyList list;
    Base::NotifyList::Items items;
    for (int number = 0; number < count; ++number)
        items.append(Base::NotifyList::Item::create());
    list.append(items);
    const Base::NotifyListModel model(&list, {"objectName"});

    for (const Base::NotifyList::Item& item : items)
        item->setObjectName("renamed");
}

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    measure::readArguments(argc, argv);
    const int large = measure::sized(20'000, 200);
    const int small = large / 10;
    const auto times = measure::compare([&] { renameEveryItem(large); }, [&] { renameEveryItem(small); }, 5);
    measure::printRatio("Renaming each of " + measure::counted(large) + " watched items", times,
                        "each of " + measure::counted(small), 25);
}
