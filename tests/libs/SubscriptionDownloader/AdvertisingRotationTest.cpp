#include <Base/core/SettingsWriter.h>
#include <SubscriptionDownloader/advertising/AdvertisingNotificationsManagerBase.h>

#include <QSettings>

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr char countKey[] = "Advertising/StackUpdateCount";

/// A product whose notices only note that they were shown.
class Rotation : public SubscriptionDownloader::ViewModel::AdvertisingNotificationsManagerBase
{
public:
    explicit Rotation(QStringList keys) : m_keys(std::move(keys)) { initAdventOnStackUpdate(); }

    void start() override {}
    using AdvertisingNotificationsManagerBase::removeAdvert;

    /// The notices shown by `updates` more triggered stack updates.
    QStringList shownAfter(int updates)
    {
        m_shown.clear();
        for (int update = 0; update < updates; ++update)
            onStackUpdated();
        return m_shown;
    }

protected:
    void registerAdverts() override
    {
        for (const QString& key : m_keys)
            if (isShown(key))
                appendAdvert({[this, key] { m_shown << key; }, key});
    }

private:
    const QStringList m_keys;
    QStringList m_shown;
};

TEST(AdvertisingRotation, everyFifthStackUpdateShowsTheNextNoticeInTurn)
{
    auto rotation = std::make_unique<Rotation>(QStringList{"a", "b", "c"});
    EXPECT_THAT(rotation->shownAfter(4), IsEmpty());
    EXPECT_THAT(rotation->shownAfter(1), ElementsAre("a"));
    EXPECT_THAT(rotation->shownAfter(15), ElementsAre("b", "c", "a"));
    // The count wraps after a whole turn, so it never grows past the rotation.
    rotation.reset();
    Base::SettingsWriter::waitForWrites();
    EXPECT_EQ(QSettings().value(countKey).toInt(), 5);
}

TEST(AdvertisingRotation, aRestartGoesOnWhereTheStoredCountLeftIt)
{
    QSettings().setValue(countKey, 7);
    Rotation rotation({"a", "b", "c", "d"});
    EXPECT_THAT(rotation.shownAfter(2), IsEmpty());
    EXPECT_THAT(rotation.shownAfter(1), ElementsAre("b"));
}

TEST(AdvertisingRotation, aStoredCountBeyondTheRotationStartsItAgain)
{
    QSettings().setValue(countKey, 40);
    Rotation rotation({"a", "b"});
    EXPECT_THAT(rotation.shownAfter(5), ElementsAre("a"));
}

TEST(AdvertisingRotation, removingTheNextNoticeGivesTheTurnToTheOneAfterIt)
{
    const struct
    {
        const char* removed;
        QStringList next;
    } cases[] = {
        {"b", {"c", "a", "c"}}, // the next one
        {"a", {"b", "c", "b"}}, // another one: b stays next
        {"c", {"b", "a", "b"}},
    };
    for (const auto& each : cases) {
        // Straight into the file, once the writer has written what the case before handed it.
        Base::SettingsWriter::waitForWrites();
        QSettings().clear();
        Rotation rotation({"a", "b", "c"});
        ASSERT_THAT(rotation.shownAfter(5), ElementsAre("a"));
        rotation.removeAdvert(each.removed);
        EXPECT_EQ(rotation.shownAfter(15), each.next) << each.removed;
        // For good: a later run leaves it out.
        Base::SettingsWriter::waitForWrites();
        EXPECT_FALSE(QSettings().value(each.removed, true).toBool());
        EXPECT_THAT(Rotation({"a", "b", "c"}).shownAfter(15), testing::Not(testing::Contains(each.removed)));
    }
}

TEST(AdvertisingRotation, withEveryNoticeRemovedUpdatesAreOnlyCounted)
{
    Rotation rotation({"a"});
    rotation.removeAdvert("a");
    EXPECT_THAT(rotation.shownAfter(10), IsEmpty());
    EXPECT_THAT(Rotation({"a"}).shownAfter(10), IsEmpty());
}

} // namespace
