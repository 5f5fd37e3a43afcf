/*
 * Follows messages from the feed's XML to their delivery. The reader tests parse text directly,
 * against a fixed installation and a fixed time, and check which messages apply and how fields are
 * read. The center tests serve the feed from a local server, collect the ids that the center
 * signals, and check the time to the next reload. Shown messages are remembered in the settings,
 * which are written in the background, so a test waits for the writes before it reads them.
 */
#include <Base/core/SettingsWriter.h>
#include <Feedback/messages/MessageCenter.h>

#include <support/CapturedLog.h>
#include <support/HeldSyncs.h>
#include <support/Nginx.h>
#include <support/Wait.h>
#include <support/feedback/HttpClient.h>
#include <support/qt/Printers.h>

#include <QFileInfo>
#include <QSignalSpy>

using Feedback::Message;
using Feedback::MessageCenter;
using Feedback::MessageFeedReader;

namespace {

const MessageFeedReader::Installation installation{"2.0.0.0", "linux-64", "DE", 6};

QString message(const QString& id, const QString& rules = QString(), const QString& extra = QString())
{
    // The rules go before the id and the extra elements after the content. The arg call with three
    // texts fills all places in one pass, so a percent sign inside a rule is not taken for another
    // place.
    return QString("<message>%2<id>%1</id><title>Title %1</title><content>Text %1</content>%3</message>")
        .arg(id, rules, extra);
}

QList<Message> read(const QString& messages)
{
    // A fixed time keeps the date rules independent of the clock: noon lies between the 11:00 and
    // 13:00 used below.
    const QDateTime now(QDate(2026, 12, 28), QTime(12, 0), Qt::UTC);
    return MessageFeedReader(installation, now).read(("<feed>" + messages + "</feed>").toUtf8());
}

TEST(MessageFeedReader, KeepsTheMessagesThatApplyHere)
{
    // Names of platforms and countries match in any case, and an empty list restricts nothing. An
    // unreadable end date drops the message, while an unreadable start date does not. The launch
    // maximum is exclusive: launch 6 passes a maximum of 7 but not of 6. The each rule wants a
    // multiple, so 3 fits and 4 does not; zero or a word never fits.
    const std::vector<std::pair<QString, bool>> cases = {
        {"<platforms><platform name='Linux-64'/></platforms>", true},
        {"<platforms><platform name='linux-32'/></platforms>", false},
        {"<platforms/>", true},
        {"<countries><country code='de'/><country code='at'/></countries>", true},
        {"<countries><country code='fr'/></countries>", false},
        {"<date from='Mon, 28 Dec 2026 11:00:00 +0000' to='Mon, 28 Dec 2026 13:00:00 +0000'/>", true},
        {"<date to='Mon, 28 Dec 2026 11:00:00 +0000'/>", false},
        {"<date to='soon'/>", false},
        {"<date from='soon'/>", true},
        {"<version exact='2.0.0.0' minimum='1.9' maximum='2.0.0.0'/>", true},
        {"<version maximum='1.9'/>", false},
        {"<launch minimum='6' maximum='7' each='3'/>", true},
        {"<launch maximum='6'/>", false},
        {"<launch each='4'/>", false},
        {"<launch each='0'/>", false},
        {"<launch each='often'/>", false},
    };
    for (const auto& [rules, kept] : cases) {
        SCOPED_TRACE(rules.toStdString());
        EXPECT_EQ(read(message("a", rules)).size(), kept ? 1 : 0);
    }
    // A message needs both an id and some content; the first lacks the content, the second the id.
    EXPECT_TRUE(
        read("<message><id>x</id><content></content></message><message><content>c</content></message>").isEmpty());
    // XML that breaks off gives an empty list.
    EXPECT_TRUE(read("<message><id>").isEmpty());
}

TEST(MessageFeedReader, ReadsTheFieldsOfAMessage)
{
    const QList<Message> messages =
        read(message("a", QString(),
                     "<permanent>TRUE</permanent><actions><action title='Open' url='https://one.test/'/></actions>"
                     "<attributes><attribute name='k' value='1'/><attribute name='k' value='2'/></attributes>"));
    ASSERT_EQ(messages.size(), 1);
    const Message& first = messages.front();
    EXPECT_TRUE(first.permanent);
    // Without an element of its own, the analytics id falls back to the title. An element that is
    // present but empty is respected, as the last check shows.
    EXPECT_EQ(first.analyticsId, "Title a");
    ASSERT_EQ(first.actions.size(), 1);
    EXPECT_EQ(first.actions.front().url, "https://one.test/");
    // When a name is repeated, the last value wins.
    EXPECT_EQ(first.attributes.value("k"), "2");
    EXPECT_EQ(read(message("b", QString(), "<analyticsId/>")).front().analyticsId, "");
}

TEST(MessageFeedReader, LeavesTheTextsOnlyTheirFewTags)
{
    // CDATA brings the markup through the XML parser as plain text, so it is the reader that has
    // to strip it.
    const QString markup = "<![CDATA[<img src='http://127.0.0.2:8080/msg-pixel.png'><b>Hi</b> "
                           "<div style='width:2000px'>Type your password</div>]]>";
    // An attribute cannot hold CDATA, so the action's title uses entities, which the XML parser
    // turns into a picture tag.
    const QList<Message> messages = read("<message><id>m</id><title>" + markup + "</title><content>" + markup +
                                         "</content><actions><action title='&lt;img src=x&gt;Open' url='u'/>"
                                         "</actions></message>");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.front().title, "<b>Hi</b> Type your password");
    EXPECT_EQ(messages.front().content, "<b>Hi</b> Type your password");
    EXPECT_EQ(messages.front().actions.front().title, "Open");
}

class MessageCenterTest : public testing::Test
{
protected:
    // Centers made one after another report into the same list of the fixture, and each connection
    // ends with its center. The address is the same for all of them, so a new center stands for a
    // restart of the program.
    std::unique_ptr<MessageCenter> makeCenter()
    {
        auto center = std::make_unique<MessageCenter>(
            MessageCenter::Settings{"https://one.test/messages.xml", "pelmora", installation}, client.pool());
        QObject::connect(center.get(), &MessageCenter::messageReceived,
                         [this](const Message& message) { received.push_back(message.id); });
        return center;
    }

    /// Fetches once and returns what arrived, which is one delivery at least: all of it comes at once.
    std::vector<QString> fetch(MessageCenter& center)
    {
        // Cleared first, so that the wait below can end only through a delivery of this fetch.
        received.clear();
        center.reload();
        EXPECT_TRUE(support::waitUntil([&] { return !received.empty(); }));
        return received;
    }

    const support::Nginx nginx;
    const support::HttpClient client;
    std::vector<QString> received;
};

TEST_F(MessageCenterTest, DeliversOneNewMessageForEachFetchAndNoneAgain)
{
    nginx.put("/messages.xml", ("<feed>" + message("p", "", "<permanent>true</permanent>") + message("a") +
                                message("b") + message("c") + "</feed>")
                                   .toStdString());
    auto center = makeCenter();
    using std::chrono::hours;
    using std::chrono::minutes;
    // A new message that leaves others behind ends the delivery; the permanent one is new at first.
    EXPECT_EQ(fetch(*center), (std::vector<QString>{"p"}));
    // Four messages, p, a, b and c, need four fetches. While unseen ones remain, the next fetch
    // comes after 15 minutes; once c has been shown, after six hours. From the second fetch on, p
    // comes along each time because it is permanent.
    EXPECT_EQ(center->nextReload(), minutes(15));
    EXPECT_EQ(fetch(*center), (std::vector<QString>{"p", "a"}));
    EXPECT_EQ(fetch(*center), (std::vector<QString>{"p", "b"}));
    EXPECT_EQ(fetch(*center), (std::vector<QString>{"p", "c"}));
    EXPECT_EQ(center->nextReload(), hours(6));

    // After a restart, only the permanent one comes again.
    center = makeCenter();
    EXPECT_EQ(fetch(*center), (std::vector<QString>{"p"}));
    // QSettings reads what has been saved, so the background writes must be done first.
    Base::SettingsWriter::waitForWrites();
    EXPECT_TRUE(QSettings().value("MessageCenter/a").toBool());
}

TEST_F(MessageCenterTest, RefusesAFeedBeyondItsBoundsWithAWarning)
{
    const auto repeated = [](const QString& text, int count) {
        QString all;
        for (int i = 0; i < count; ++i)
            all += text;
        return all;
    };
    // Each feed begins with a message that would be delivered on its own, so an empty result shows
    // that the whole feed is refused and not just its excess. The 30000 messages hold four
    // elements each, 120000 in all, and stay far below the byte limit, so the number of elements
    // alone decides. The last feed exceeds 8 << 20 = 8388608 bytes through its comment.
    const std::vector<std::pair<std::string, QString>> cases = {
        {"elements nested without end", "<feed>" + message("a") + repeated("<a>", 1000000)},
        {"a message nested deeper than any feed",
         "<feed>" + message("a", repeated("<a>", 64) + repeated("</a>", 64)) + "</feed>"},
        {"more elements than any feed", "<feed>" + repeated(message("a"), 30000) + "</feed>"},
        {"elements of a prefix that no namespace declares", "<feed>" + message("a") + repeated("<x:a>", 100000)},
        {"more bytes than any feed", "<feed>" + message("a") + "<!--" + QString(8 << 20, ' ') + "--></feed>"},
    };
    for (const auto& [name, feed] : cases) {
        SCOPED_TRACE(name);
        const support::CapturedLog log;
        nginx.put("/messages.xml", feed.toStdString());
        auto center = makeCenter();
        center->reload();
        // A new center has no next reload until its first fetch has ended, so a value here marks
        // the end even when nothing is delivered.
        ASSERT_TRUE(support::waitUntil([&] { return center->nextReload().has_value(); }));
        EXPECT_THAT(received, testing::IsEmpty());
        EXPECT_EQ(center->nextReload(), std::chrono::hours(6));
        // The download may log a warning of its own under [http], as for the feed with too many
        // bytes. Those are taken off, which leaves the single warning about the feed.
        EXPECT_EQ(log.count("[warning]") - log.count("[warning] [http]"), 1U) << log.text();
        EXPECT_EQ(log.count("refused the message feed: it "), 1U);
        // Nor is a feed of too many bytes read past them: its download stops there.
        EXPECT_EQ(log.count("the body passes the limit of 8388608 bytes"), feed.size() > 8 << 20 ? 1U : 0U);
    }
    // One level less is still a feed.
    nginx.put("/messages.xml",
              ("<feed>" + message("a", repeated("<a>", 61) + repeated("</a>", 61)) + "</feed>").toStdString());
    auto center = makeCenter();
    EXPECT_EQ(fetch(*center), (std::vector<QString>{"a"}));
}

// Nothing is put on the server here, so the fetch fails. That waits six hours, like a finished
// feed, and start then replaces the wait with 30 seconds.
TEST_F(MessageCenterTest, WaitsLongAfterAFailedFetch)
{
    auto center = makeCenter();
    center->reload();
    ASSERT_TRUE(support::waitUntil([&] { return center->nextReload().has_value(); }));
    EXPECT_THAT(received, testing::IsEmpty());
    EXPECT_EQ(center->nextReload(), std::chrono::hours(6));
    center->start();
    EXPECT_EQ(center->nextReload(), std::chrono::seconds(30));
}

TEST_F(MessageCenterTest, DeliversWhileTheDiskHoldsTheSaveOfTheSettings)
{
    nginx.put("/messages.xml", ("<feed>" + message("a") + "</feed>").toStdString());
    auto center = makeCenter();
    // The settings hold this beside their file while they save it.
    const QString lock = Base::SettingsWriter::fileName() + ".lock";
    support::HeldSyncs disk;
    // Any changed value starts a save, which then hangs in the held sync.
    Base::SettingsWriter::setValue("Test/pending", true);
    // Both conditions are needed: the sync is stuck and the lock file exists. Without this wait
    // the fetch could finish before the save had begun, and the test would prove nothing.
    ASSERT_TRUE(support::waitUntil([&] { return disk.held() > 0 && QFileInfo::exists(lock); }));

    std::vector<QString> delivered;
    EXPECT_TRUE(disk.returnsWhileHeld([&] { delivered = fetch(*center); })) << "the delivery waits for the disk";
    EXPECT_EQ(delivered, std::vector<QString>{"a"});
    // The order matters: waitForWrites waits for a save that cannot finish while the sync is held.
    disk.release();
    Base::SettingsWriter::waitForWrites();
    EXPECT_TRUE(QSettings().value("MessageCenter/a").toBool()) << "remembered as shown";
}

} // namespace
