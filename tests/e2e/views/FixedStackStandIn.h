#pragma once

#include "MediaListStandIn.h"

#include <SubscriptionDownloader/stacks/MediaStackBase.h>

namespace views {

/// A fixed stack of the list, the single posts' or the watermark-free copies', over the real base of every stack:
/// the views see it as the product's. The test gives its items and sets its error; what else a kind of fixed stack
/// has, its view in the stand-ins adds.
class FixedStackStandIn : public SubscriptionDownloader::ViewModel::MediaStackBase
{
    Q_OBJECT
    QML_ELEMENT
    // The base, which only its list makes, says it cannot be made: the tests make this one.
    Q_CLASSINFO("QML.Creatable", "true")
    // The base's two, which the test sets: the items once, or again as a stack that starts afresh.
    Q_PROPERTY(views::MediaListStandIn* mediaList READ items WRITE setItems NOTIFY mediaListChanged)
    // Told by a signal of its own: a property cannot be told by a signal with arguments, as the base's is.
    Q_PROPERTY(SubscriptionDownloader::ViewModel::MediaStackBase::Error error READ error WRITE fail NOTIFY errorSet)
    /// How many times the stack's folder has been asked to open.
    Q_PROPERTY(int shows READ shows NOTIFY shown)

public:
    QSortFilterProxyModel* mediaList() override { return m_items; }
    MediaListStandIn* items() const { return m_items; }
    void setItems(MediaListStandIn* items) { holdItems(*this, m_items, items); }
    using MediaStackBase::setItemsModel;
    void fail(Error error);
    int shows() const { return m_shows; }

    void show() override;

signals:
    void mediaListChanged();
    void errorSet();
    void shown();

private:
    QPointer<MediaListStandIn> m_items;
    int m_shows = 0;
};

} // namespace views
