#pragma once

#include <Dravelin/stacks/MediaListModel.h>
#include <Dravelin/stacks/SingleMediaStackFilter.h>
#include <QtQml/qqmlregistration.h>
#include <SubscriptionDownloader/stacks/MediaStackBase.h>
#include <corvane/downloader/Results.h>
#include <corvane/runtime/Controller.h>

#include <map>
#include <memory>

namespace corvane::dravelin {
class ApplicationContext;
}

namespace Notification {
class Action;
}

namespace Dravelin::ViewModel {

class Settings;

/// Downloads posts by their links, one at a time, and lists those that have been saved this way. GUI thread only.
///
/// A link whose file comes too slowly lets the next one come: the window turns to that one, and the link it overtook
/// goes on behind, listed once saved and told in a notice if it fails.
class SingleMediaStack : public SubscriptionDownloader::ViewModel::MediaStackBase
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SingleMediaStackViewModel)
    QML_UNCREATABLE("Cant'create SingleMediaStackViewModel!")
    Q_PROPERTY(Dravelin::ViewModel::MediaItem* currentMediaItem READ currentMediaItem NOTIFY currentMediaItemChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool tryAgainAvailable READ tryAgainAvailable NOTIFY tryAgainAvailableChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY errorTextsChanged)
    Q_PROPERTY(QString errorDescription READ errorDescription NOTIFY errorTextsChanged)

public:
    enum State : int
    {
        DoneState = 0,
        InfoReceivingState = 1,
        LoadingState = 2,
        ErrorState = 3,
    };
    Q_ENUM(State)

    explicit SingleMediaStack(QSharedPointer<Settings> settings);
    /// Stops the download, if there is one.
    ~SingleMediaStack() override;

    /// Lists the single posts of a core that has just loaded.
    void setApplicationContext(std::weak_ptr<corvane::dravelin::ApplicationContext> context);
    /// While another download runs whose file has not given way, the link is refused with a notification. Without a
    /// loaded core it fails. Tells whether the download has started.
    bool download(const QString& link);

    QSortFilterProxyModel* mediaList() override { return m_filter.attach(m_items); }
    MediaFilter& mediaFilter() { return m_filter; }
    /// The post of the last download, once it is known.
    MediaItem* currentMediaItem() const { return m_currentMediaItem.data(); }
    State state() const { return m_state; }
    /// From a link until its outcome.
    bool isBusy() const { return m_state == InfoReceivingState || m_state == LoadingState; }
    bool tryAgainAvailable() const { return error() != PhotoPostReceivedError; }
    /// The title and text with which the single-video window tells the error.
    QString errorTitle() const;
    QString errorDescription() const;

    void show() override;
    Q_INVOKABLE void redownloadLastOne();
    Q_INVOKABLE void cancelDownload();
    /// Forgets all single posts. Their files stay.
    Q_INVOKABLE void clear();

signals:
    void stateChanged(Dravelin::ViewModel::SingleMediaStack::State value);
    void currentMediaItemChanged();
    void tryAgainAvailableChanged();
    void errorTextsChanged();

protected slots:
    void onLoadMediaInfo(corvane::dravelin::SingleMediaReceivingResult result,
                         const corvane::dravelin::MediaItemPtr& media);
    void onLoadMedia(corvane::dravelin::SingleMediaReceivingResult result,
                     const corvane::dravelin::MediaItemPtr& media);

private:
    /// The core's callback that hands the result of the download with that serial to `handler`, if it is the one the
    /// window shows, or else to `onOvertakenLoaded`.
    template <typename Handler>
    auto resultOf(unsigned serial, Handler handler);
    /// A link that another overtook has ended: it is listed if saved, and told if it failed.
    void onOvertakenLoaded(unsigned serial, const QString& link, corvane::dravelin::SingleMediaReceivingResult result,
                           const corvane::dravelin::MediaItemPtr& media);
    void setOutcome(State state, Error error);
    void setCurrentMediaItem(QSharedPointer<MediaItem> item);
    int listOnce(const corvane::dravelin::MediaItemPtr& media);
    /// Shows the failure in the window at once, and gives its notice; where the place of the file may have been in
    /// the way, once the disk has told whether it was.
    void applyFailure(corvane::dravelin::SingleMediaReceivingResult result);
    void setPlaceProblem(const QString& problem);
    /// Finds off the window's thread why the post's file cannot be saved where it goes, in rich text that names the
    /// place: its folder takes no file, or a folder stands where the file goes. Empty when nothing there is in the
    /// way.
    void findPlaceProblem(std::function<void(const QString& problem)> found);
    void showBusyNotification(const QString& refusedLink);
    void showDownloadErrorNotification(corvane::dravelin::SingleMediaReceivingResult result);
    void showOvertakenErrorNotification(corvane::dravelin::SingleMediaReceivingResult result, const QString& link);
    /// The button of a notice that downloads `link`.
    std::unique_ptr<Notification::Action> tryAgain(const QString& link);
    /// Where the single posts go; empty without a core.
    QString singleMediaFolder() const;

    const QSharedPointer<Settings> m_settings;
    std::weak_ptr<corvane::dravelin::ApplicationContext> m_context;
    std::shared_ptr<corvane::Controller> m_controller;
    /// Counts the downloads begun; the last one is the one that the window shows.
    unsigned m_serial = 0;
    /// By serial, the downloads that a later link overtook, with their links, until they end.
    std::map<unsigned, std::pair<QString, std::shared_ptr<corvane::Controller>>> m_overtaken;
    State m_state = DoneState;
    QString m_lastLink;
    QSharedPointer<MediaItem> m_currentMediaItem;
    /// What was in the way of the last download's file; it is told in place of the failure's general words.
    QString m_placeProblem;
    /// Counts the downloads begun and the failures: a look at the place that a later one overtook is not told.
    unsigned m_attempt = 0;
    MediaListModel m_items;
    SingleMediaStackFilter m_filter;
};

} // namespace Dravelin::ViewModel
