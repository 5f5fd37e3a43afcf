#pragma once

#include "MediaListStandIn.h"

#include <Dravelin/stacks/MediaItem.h>
#include <Dravelin/stacks/SingleMediaStack.h>

namespace views {

/// The stack of the posts downloaded by their links, over the application's real class without a core: the test
/// gives its items, its state and its error with the words of the window, and the stack tells what the window asks
/// of it.
class SingleStackStandIn : public Dravelin::ViewModel::SingleMediaStack
{
    Q_OBJECT
    QML_ELEMENT
    // The base, which only its list makes, says it cannot be made: the tests make this one.
    Q_CLASSINFO("QML.Creatable", "true")
    // The base's, which the test sets: the items once, or again as a stack that starts afresh.
    Q_PROPERTY(views::MediaListStandIn* mediaList READ listed WRITE setItems NOTIFY mediaListChanged)
    // Told by signals of their own: a property cannot be told by a signal with arguments, as the base's are.
    Q_PROPERTY(SubscriptionDownloader::ViewModel::MediaStackBase::Error error READ error WRITE fail NOTIFY errorSet)
    Q_PROPERTY(Dravelin::ViewModel::SingleMediaStack::State state READ shownState WRITE setState NOTIFY stateSet)
    Q_PROPERTY(QString errorTitle MEMBER m_errorTitle NOTIFY errorTextsChanged)
    Q_PROPERTY(QString errorDescription MEMBER m_errorDescription NOTIFY errorTextsChanged)
    /// A post of the stage's, which the single video's window shows.
    Q_PROPERTY(
        Dravelin::ViewModel::MediaItem* currentMediaItem MEMBER m_currentMediaItem NOTIFY currentMediaItemChanged)
    /// How many times the stack's folder has been asked to open.
    Q_PROPERTY(int shows MEMBER m_shows NOTIFY shown)

public:
    SingleStackStandIn() : SingleMediaStack(/*settings=*/nullptr) {}

    QSortFilterProxyModel* mediaList() override { return m_items; }
    MediaListStandIn* listed() const { return m_items; }
    void setItems(MediaListStandIn* items) { holdItems(*this, m_items, items); }
    using MediaStackBase::setItemsModel;
    void fail(Error error);
    State shownState() const { return m_state; }
    /// Tells it as the base does too, which the single video's window follows.
    void setState(State state);

    void show() override;
    /// Told by `recorded`, for the list to pass on.
    Q_INVOKABLE void cancelDownload();
    /// Takes the items away, as the stack does once the core has forgotten them.
    Q_INVOKABLE void clear();

signals:
    void mediaListChanged();
    void errorSet();
    void stateSet();
    void shown();
    void recorded(const QString& call);

private:
    QPointer<MediaListStandIn> m_items;
    State m_state = DoneState;
    QString m_errorTitle;
    QString m_errorDescription;
    QPointer<Dravelin::ViewModel::MediaItem> m_currentMediaItem;
    int m_shows = 0;
};

} // namespace views
