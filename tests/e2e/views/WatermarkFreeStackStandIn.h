#pragma once

#include "MediaListStandIn.h"

#include <Dravelin/stacks/MediaStackWithoutWatermarks.h>

namespace views {

/// The stack of the clips whose watermarks were removed, over the application's real class without a core: the test
/// gives its items and says whether removals are under way, and the stack tells the removals that the window asks for.
class WatermarkFreeStackStandIn : public Dravelin::ViewModel::MediaStackWithoutWatermarks
{
    Q_OBJECT
    QML_ELEMENT
    // The base, which only its list makes, says it cannot be made: the tests make this one.
    Q_CLASSINFO("QML.Creatable", "true")
    // The base's, which the test sets: the items once, or again as a stack that starts afresh.
    Q_PROPERTY(views::MediaListStandIn* mediaList READ listed WRITE setItems NOTIFY mediaListChanged)
    // Told by a signal of its own: a property cannot be told by a signal with arguments, as the base's is.
    Q_PROPERTY(SubscriptionDownloader::ViewModel::MediaStackBase::Error error READ error WRITE fail NOTIFY errorSet)
    Q_PROPERTY(bool isRemoveInProgress MEMBER m_removing NOTIFY removeProgressChanged)
    /// How many times the stack's folder has been asked to open.
    Q_PROPERTY(int shows MEMBER m_shows NOTIFY shown)

public:
    QSortFilterProxyModel* mediaList() override { return m_items; }
    MediaListStandIn* listed() const { return m_items; }
    void setItems(MediaListStandIn* items) { holdItems(*this, m_items, items); }
    using MediaStackBase::setItemsModel;
    void fail(Error error);

    void show() override;
    /// Takes the items away, as the stack does once the core has forgotten them.
    Q_INVOKABLE void clear();
    /// Told by `recorded`, for the list to pass on.
    Q_INVOKABLE void deleteWatermark(const QStringList& videos, const QString& source);

signals:
    void mediaListChanged();
    void errorSet();
    void shown();
    void recorded(const QString& call);

private:
    QPointer<MediaListStandIn> m_items;
    bool m_removing = false;
    int m_shows = 0;
};

} // namespace views
