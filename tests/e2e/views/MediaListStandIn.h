#pragma once

#include <Dravelin/stacks/MediaFilter.h>

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace views {

/// The sorted and filtered items of a stand-in stack, as its `mediaList`: the application's filter over the rows that
/// the test gives, each with the role "object". It keeps the order, the sort and the content filter that the views
/// choose, and sorts and filters nothing: the tests give the rows in the order they mean.
class MediaListStandIn : public Dravelin::ViewModel::MediaFilter
{
    Q_OBJECT
    QML_ELEMENT
    // The base, which only a stack makes, says it cannot be made: the tests make this one.
    Q_CLASSINFO("QML.Creatable", "true")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    MediaListStandIn();

    int count() const { return rowCount(); }

signals:
    void countChanged();

protected:
    /// Every row is shown, in the order given, whichever order is chosen.
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

    /// Nothing is remembered: each list starts as its view in the stand-ins sets it.
    void saveSortMode() override {}
    void saveSortOrder() override {}
    int loadSortMode(int fallback) const override { return fallback; }
    int loadSortOrder(int fallback) const override { return fallback; }
};

/// Has a stand-in stack, which keeps its list in `held`, hold `items` instead, and tells of it.
template <typename Stack>
void holdItems(Stack& stack, QPointer<MediaListStandIn>& held, MediaListStandIn* items)
{
    if (items == held)
        return;
    held = items;
    if (items)
        stack.setItemsModel(*items);
    emit stack.mediaListChanged();
    emit stack.mediaCountChanged();
}

} // namespace views
