#include "StoredAccount.h"

#include <Base/core/SettingsWriter.h>
#include <Dravelin/login/SessionStore.h>

#include <support/Wait.h>

#include <QDir>
#include <QStandardPaths>

namespace views {
namespace {

using Dravelin::ViewModel::SessionStore;

QDBusMessage refusal(const QDBusMessage& call)
{
    return call.createErrorReply(QDBusError::AccessDenied, "locked");
}

QDBusMessage noAnswer(const QDBusMessage&)
{
    return {};
}

} // namespace

StoredAccount::StoredAccount(const QString& name, const QString& avatarUrl, Keyring keyring)
{
    // As the account's callbacks of the earlier run left them.
    Base::SettingsWriter::setValue("Settings/Username", name);
    Base::SettingsWriter::setValue("Settings/AvatarUrl", avatarUrl);
    // The views' desktop has no keyring, so the session goes to a file.
    SessionStore::write("sessionid=stored-by-an-earlier-run");
    EXPECT_TRUE(SessionStore::waitForWrites(support::patience)) << "the session was not stored";
    Base::SettingsWriter::waitForWrites();
    if (keyring == Keyring::Missing)
        return;
    // Taken away, only a keyring could give the session.
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/secrets").removeRecursively();
    m_keyring.emplace("org.freedesktop.secrets", keyring == Keyring::Refusing ? refusal : noAnswer);
}

} // namespace views
