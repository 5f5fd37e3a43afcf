#include <Feedback/analytics/ClientId.h>

#include <QUuid>

namespace Feedback {

QString clientId()
{
    static const QString id = [] {
        constexpr char key[] = "Analytics/clientId";
        QSettings settings;
        if (settings.value(key).toString().isEmpty())
            settings.setValue(key, QUuid::createUuid().toString(QUuid::WithoutBraces));
        return settings.value(key).toString();
    }();
    return id;
}

} // namespace Feedback
