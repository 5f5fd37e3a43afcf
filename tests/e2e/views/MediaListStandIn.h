#pragma once

#include <QPointer>
#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

namespace views {

/// The sorted and filtered items of a stand-in stack, as its `mediaList`: a proxy over the rows that the test gives,
/// each with the role "object". It keeps the order, the sort and the content filter that the views choose, and
/// sorts and filters nothing: the tests give the rows in the order they mean.
class MediaListStandIn : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int sortMode MEMBER m_sortMode NOTIFY sortModeChanged)
    Q_PROPERTY(int sortOrder MEMBER m_sortOrder NOTIFY sortOrderChanged)
    Q_PROPERTY(int contentFilterMode MEMBER m_contentFilterMode NOTIFY contentFilterModeChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    MediaListStandIn();

    int count() const { return rowCount(); }

signals:
    void sortModeChanged();
    void sortOrderChanged();
    void contentFilterModeChanged();
    void countChanged();

private:
    // Each as its view in the stand-ins sets it first.
    int m_sortMode = 0;
    int m_sortOrder = 0;
    int m_contentFilterMode = 0;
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
