#pragma once

#include <Base/core/ApplicationDatabase.h>
#include <Base/core/SettingsWriter.h>
#include <Dravelin/main/Main.h>
#include <Dravelin/search/SearchFilters.h>
#include <Dravelin/search/SuggestionsList.h>
#include <Dravelin/settings/Settings.h>
#include <Dravelin/stacks/MediaStackListViewModel.h>
#include <Dravelin/stacks/StacksExport.h>
#include <Feedback/analytics/RunLogger.h>
#include <Mvvm/Dialog.h>
#include <Notification/Center.h>
#include <Notification/Notification.h>
#include <corvane/downloader/ApplicationContext.h>
#include <corvane/http/context/HttpApplicationContext.h>
#include <corvane/http/requests/HttpRequestsPool.h>
#include <support/Wait.h>
#include <support/site/StandInSite.h>

#include <QSettings>
#include <QSignalSpy>

#include <boost/asio/thread_pool.hpp>

#include <chrono>
#include <tuple>

namespace test {

using Dravelin::ViewModel::Main;
using Dravelin::ViewModel::SingleMediaStack;
namespace site = support::site;

inline site::World worldWithPost(const site::Post& post)
{
    site::World world;
    world.accounts.push_back({.name = post.author, .posts = {post}});
    return world;
}

/// The download window's view models over a real core, as the program builds them, with the onboarding done.
class MainFixture : public testing::Test
{
protected:
    MainFixture()
    {
        QSettings().setValue("Settings/ShowOnboardingScreen", false);
        // As the program does before its window, the run is counted. An uncounted run reads as the run before the
        // first, which, like every third run, offers signing in a few seconds after the start: on a loaded machine
        // that notice came among a test's own.
        Feedback::RunLogger::logRun(/*openInstallPage=*/false, /*sendStatistics=*/false);
        // Stored before the test begins: while the writer has a write to do, the view models read the settings as
        // its writes leave them, and a test's own settings, set straight into the file, would not be seen.
        Base::SettingsWriter::waitForWrites();
        m_dialogHost.reset(Mvvm::Qml::Dialog::createInstance());
        m_http.setUserAgent("Mozilla/5.0 (test)");
        // A short notice leaves the lists after a few seconds, so its title is caught as it comes.
        QAbstractItemModel* shown = Notification::Center::instance()->newNotifications();
        QObject::connect(shown, &QAbstractItemModel::rowsInserted, &m_receiver,
                         [this, shown](const QModelIndex&, int first, int last) {
                             for (int row = last; row >= first; --row)
                                 if (auto* notification = notificationAt(*shown, row)) {
                                     m_titles.prepend(notification->title());
                                     m_types.prepend(notification->type());
                                 }
                         });
    }

    ~MainFixture() override
    {
        m_main.reset();
        m_requests->stop();
        m_pool.stop();
        m_pool.join();
    }

    /// As the program starts: the core may still be loading.
    void create()
    {
        m_main = std::make_unique<Main>(m_http.settings(), AppUtils::MainServices{.requestsPool = m_requests},
                                        QString(), QString());
        m_main->initialize();
    }

    Main& start()
    {
        create();
        EXPECT_TRUE(support::waitUntil([&] { return !m_main->loading(); })) << "the core never loaded";
        EXPECT_TRUE(support::waitUntil([&] { return !m_main->appDatabaseOpening(); }))
            << "the window's database never opened";
        EXPECT_EQ(m_main->state(), Main::DoneState);
        return *m_main;
    }

    /// As the program ends: the view models go with the core, whose library is closed by then, and the window's
    /// database in the output folder closes after them on a thread of its own. Whoever touches that folder from
    /// outside waits for it: the close writes the journal back and removes it meanwhile.
    void end()
    {
        m_main.reset();
        ASSERT_TRUE(Base::ApplicationDatabase::waitForClosing(std::chrono::minutes(1)))
            << "the window's database never closed";
    }

    /// The descriptions of the notifications pushed so far, newest first.
    static QStringList descriptions() { return notificationTexts(&Notification::Notification::description); }
    /// The titles of every notification pushed so far, short notices included, newest first.
    QStringList titles() const { return m_titles; }
    /// Their types, which choose their icons, in the same order.
    QList<Notification::NotificationType::Type> types() const { return m_types; }

    SingleMediaStack& singleStack() { return *m_main->stackListViewModel()->singleMediaStackViewModel(); }

    std::filesystem::path outputFolder() const { return m_main->settingsViewModel()->outputFolder().toStdString(); }

    /// As the window does it: the text is pasted into the query field, and Download pressed. For a typed name the
    /// user waits for the suggestions and follows "Continue with" the name.
    void paste(const std::string& text)
    {
        m_main->updateSearchQuery(QString::fromStdString(text), /*changedByUser=*/true);
        Dravelin::ViewModel::SuggestionsList& suggestions = *m_main->suggestionsViewModel();
        ASSERT_TRUE(support::waitUntil([&] { return !suggestions.searching(); }));
        if (!m_main->downloadAvailable())
            suggestions.setCurrentQuerySelected(true);
        ASSERT_TRUE(m_main->downloadAvailable()) << text;
        m_main->startDownload();
    }

    /// Exports as the window does, and waits for the end: the result, the number of stacks written and the system's
    /// cause of a failed write.
    std::tuple<int, int, QString> exportTo(const QString& path)
    {
        QSignalSpy finished(m_main->stacksExport(), &Dravelin::ViewModel::StacksExport::finished);
        const int begun = m_main->exportStacks(path);
        if (begun != Dravelin::ImportExportStacksResultNamespace::Success)
            return {begun, 0, {}};
        EXPECT_TRUE(support::waitUntil([&] { return !finished.isEmpty(); })) << "the export never ended";
        if (finished.isEmpty())
            return {-1, 0, {}};
        const QList<QVariant> ended = finished.takeFirst();
        EXPECT_EQ(ended[1].toString(), path);
        return {ended[0].toInt(), ended[2].toInt(), ended[3].toString()};
    }

    static QStringList notificationTexts(QString (Notification::Notification::*text)() const)
    {
        QStringList texts;
        QAbstractItemModel* list = Notification::Center::instance()->userNotificationList();
        for (int row = 0; row < list->rowCount(); ++row)
            if (auto* notification = notificationAt(*list, row))
                texts.append((notification->*text)());
        return texts;
    }

    static Notification::Notification* notificationAt(const QAbstractItemModel& list, int row)
    {
        return qobject_cast<Notification::Notification*>(list.index(row, 0).data(Qt::UserRole + 1).value<QObject*>());
    }

    site::Post m_post{.id = "7001", .author = "ana", .createTime = 1700000000, .description = "a \"quoted\" clip"};
    site::StandInSite m_site{worldWithPost(m_post)};
    boost::asio::thread_pool m_pool{1};
    corvane::http::HttpApplicationContext m_http{m_pool.get_executor()};
    std::shared_ptr<corvane::http::HttpRequestsPool> m_requests = corvane::http::HttpRequestsPool::create(m_http, 20);
    std::unique_ptr<Mvvm::Qml::Dialog> m_dialogHost;
    std::unique_ptr<Main> m_main;
    QObject m_receiver;
    QStringList m_titles;
    QList<Notification::NotificationType::Type> m_types;
};

} // namespace test
