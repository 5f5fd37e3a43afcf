/*
 * Hands out the installation's id from a function-local static, whose initializer runs once even
 * when several threads make the first call together.
 */
#include <Feedback/analytics/ClientId.h>

#include <Base/core/SettingsWriter.h>

#include <QUuid>

namespace Feedback {

QString clientId()
{
    static const QString id = [] {
        constexpr char key[] = "Analytics/clientId";
        // An empty stored id counts as missing and is replaced.
        if (const QString stored = Base::SettingsWriter::value(key).toString(); !stored.isEmpty())
            return stored;
        const QString drawn = QUuid::createUuid().toString(QUuid::WithoutBraces);
        Base::SettingsWriter::setValue(key, drawn);
        return drawn;
    }();
    return id;
}

} // namespace Feedback
