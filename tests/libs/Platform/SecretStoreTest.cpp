/*
 * Tests a store for secrets that prefers the desktop's keyring and falls back to files that their
 * owner alone can read and write. The keyring is either absent, a real daemon that the test starts
 * and stops, or a service on the bus that refuses or stays silent. A store is made with the time
 * it may wait for the keyring, and the tests pick an hour where waiting would be wrong and a few
 * milliseconds where silence is expected. Several tests make a second store to show what outlasts
 * the first.
 */
#include <support/qt/BusService.h>

#include <Platform/SecretStore.h>
#include <support/Files.h>
#include <support/Process.h>
#include <support/qt/Printers.h>

#include <QDBusConnectionInterface>

using namespace testing;
using namespace std::chrono_literals;
using Platform::SecretStore;
namespace fs = std::filesystem;

namespace {

fs::path secretsFolder()
{
    return QDir::homePath().toStdString() + "/.local/share/pelmora/Pelmora/secrets";
}

TEST(SecretStore, WithoutAKeyringUsesPrivateFilesAtOnce)
{
    // With an hour's patience, a store that waited for a keyring would hang the test instead of
    // passing slowly.
    const SecretStore store(1h);
    EXPECT_EQ(store.read("Proxy/password"), "");
    ASSERT_TRUE(store.write("Proxy/password", "pä\nss"));
    // Used as a path, this key would name the parent folder and the other key a subfolder. Both
    // must end up as plain files in the one folder, hence the two files counted below.
    ASSERT_TRUE(store.write("..", "other"));
    // Read through a new store, so the secret must come from the disk.
    EXPECT_EQ(SecretStore().read("Proxy/password"), "pä\nss");

    const auto files = support::listFiles(secretsFolder());
    EXPECT_THAT(files, SizeIs(2));
    for (const std::string& file : files)
        EXPECT_EQ(fs::status(secretsFolder() / file).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    ASSERT_TRUE(store.remove("Proxy/password"));
    EXPECT_EQ(store.read("Proxy/password"), "");
    EXPECT_EQ(store.read(".."), "other");
}

TEST(SecretStore, UsesTheKeyringAndNeverRevivesWhatWasRemovedWithoutIt)
{
    std::optional<support::Process> keyring;
    const auto setRunning = [&](bool running) {
        // Ends the old daemon before a new one starts, as one owner at a time holds the bus name.
        // The exec makes the daemon take the shell's place, so ending this process ends the daemon
        // and not just a shell around it.
        keyring.reset();
        if (running)
            keyring.emplace(
                support::Command{"sh", "-c", "exec gnome-keyring-daemon -f --unlock -c secrets <<E\npassword\nE"});
        const auto* bus = QDBusConnection::sessionBus().interface();
        return support::waitUntil([&] { return bus->isServiceRegistered("org.freedesktop.secrets") == running; });
    };
    const SecretStore store(support::patience);
    ASSERT_TRUE(store.write("cookies", "from before the keyring"));

    ASSERT_TRUE(setRunning(true));
    // The keyring knows nothing of this key yet, so the read has to look in the files as well.
    EXPECT_EQ(store.read("cookies"), "from before the keyring");
    EXPECT_EQ(store.read("password"), "");
    ASSERT_TRUE(store.write("cookies", "sëssion"));
    ASSERT_TRUE(store.write("password", "secret"));
    EXPECT_EQ(store.read("password"), "secret");
    ASSERT_TRUE(store.remove("password"));
    EXPECT_EQ(store.read("password"), "");
    EXPECT_EQ(store.read("cookies"), "sëssion");
    // The secret written earlier without the keyring has left its file, now that the keyring took
    // the new value.
    EXPECT_THAT(support::listFiles(secretsFolder()), IsEmpty());

    ASSERT_TRUE(setRunning(false));
    // The keyring still holds "sëssion" and cannot be told while it is down. The store has to
    // remember the removal, or the old value would be back when the daemon returns.
    ASSERT_TRUE(store.remove("cookies"));
    ASSERT_TRUE(setRunning(true));
    EXPECT_EQ(store.read("cookies"), "");
}

TEST(SecretStore, ReportsASecretThatItCouldNotStore)
{
    // A plain file where the folder should be makes creating the folder fail.
    support::writeFile(secretsFolder(), "a file in the way");
    EXPECT_FALSE(SecretStore().write("key", "secret"));
    // Where and why, for the user.
    EXPECT_EQ(SecretStore().whyNotWritten("key", "secret").toStdString(), secretsFolder().string() + ": File exists");
}

TEST(SecretStore, WaitsForASilentKeyringOnlyOnce)
{
    std::atomic<bool> asked = false;
    const support::BusService keyring("org.freedesktop.secrets", [&](const QDBusMessage&) {
        asked = true;
        return QDBusMessage();
    });
    EXPECT_EQ(SecretStore(10ms).read("key"), "");
    // Proves that the empty read came from a keyring that was asked and said nothing, not from one
    // that was passed over.
    ASSERT_TRUE(support::waitUntil([&] { return asked.load(); }));

    // A new store, yet it must not wait its hour: the silence met by the first one has to be known
    // to it too.
    const SecretStore patient(1h);
    EXPECT_TRUE(patient.write("key", "secret"));
    EXPECT_EQ(patient.read("key"), "secret");
}

TEST(SecretStore, ARemovalThatTheKeyringDoesNotTakeIsNotDoneThoughNoReadFindsTheSecretAnyMore)
{
    const struct
    {
        const char* keyring;
        support::BusService::Answer answer;
        std::chrono::milliseconds patience;
        std::string cause;
    } keyrings[] = {
        {"refusing", [](const QDBusMessage& call) { return call.createErrorReply(QDBusError::AccessDenied, "locked"); },
         support::patience, "the desktop's keyring refused to remove it and still holds it"},
        {"silent", [](const QDBusMessage&) { return QDBusMessage(); }, 10ms,
         "the desktop's keyring did not answer and still holds it"},
    };
    for (const auto& [name, answer, patience, cause] : keyrings) {
        SCOPED_TRACE(name);
        const support::BusService keyring("org.freedesktop.secrets", answer);
        const SecretStore store(patience);
        // A secret that the keyring does not take is kept in a file, which is enough.
        EXPECT_EQ(store.whyNotWritten("cookies", "sëssion"), "");
        // An empty secret asks for removal. Here a file is no way out, as the keyring would go on
        // holding the old value, so the cause is reported.
        EXPECT_EQ(store.whyNotWritten("cookies", {}).toStdString(), cause);
        EXPECT_EQ(store.read("cookies"), "");
    }
}

TEST(SecretStore, TellsAKeyringThatRefusesFromOneThatDoesNotAnswer)
{
    {
        const support::BusService keyring("org.freedesktop.secrets", [](const QDBusMessage& call) {
            return call.createErrorReply(QDBusError::AccessDenied, "locked");
        });
        const Platform::Keyring::Reading refused = SecretStore().lookUp("key");
        // Neither case yields a secret; the refused flag alone tells a keyring that said no from
        // one that said nothing.
        EXPECT_EQ(refused.secret, std::nullopt);
        EXPECT_TRUE(refused.refused);
    }
    const support::BusService keyring("org.freedesktop.secrets", [](const QDBusMessage&) { return QDBusMessage(); });
    const Platform::Keyring::Reading silent = SecretStore(10ms).lookUp("key");
    EXPECT_EQ(silent.secret, std::nullopt);
    EXPECT_FALSE(silent.refused);
}

} // namespace
