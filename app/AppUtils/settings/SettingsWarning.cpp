#include <AppUtils/settings/SettingsWarning.h>

#include <Mvvm/Dialog.h>

#include <QCoreApplication>
#include <QSet>
#include <QStringList>
#include <QTimer>

namespace AppUtils {
namespace {

struct Warning
{
    /// Every paragraph told in this run, so that none is told twice.
    QSet<QString> told;
    /// Those of the warning that is up, or of the next one.
    QStringList paragraphs;
    bool unsaved = false;
    /// Set while a warning is up.
    Mvvm::Qml::Dialog::MessageSetter setter;
    bool queued = false;
};

Warning& warning()
{
    static Warning state;
    return state;
}

QString title(const Warning& state)
{
    return state.unsaved ? QObject::tr("Your settings cannot be saved") : QObject::tr("Your settings cannot be read");
}

QString body(const Warning& state)
{
    return state.paragraphs.join("\n\n");
}

void show()
{
    Warning& state = warning();
    state.queued = false;
    const Mvvm::Qml::Dialog* host = Mvvm::Qml::Dialog::instance();
    if (!host || state.paragraphs.isEmpty())
        return;
    host->showGrowingMessage(title(state), Mvvm::Qml::Dialog::WarningIcon, body(state),
                             [&state](Mvvm::Qml::Dialog::MessageSetter setter) { state.setter = std::move(setter); });
    state.setter = {};
    state.paragraphs.clear();
    state.unsaved = false;
}

} // namespace

void SettingsWarning::add(const QString& paragraph, bool unsaved)
{
    Warning& state = warning();
    if (state.told.contains(paragraph))
        return;
    state.told.insert(paragraph);
    state.paragraphs << paragraph;
    state.unsaved = state.unsaved || unsaved;
    if (state.setter)
        return state.setter(title(state), body(state));
    if (!std::exchange(state.queued, true))
        QTimer::singleShot(0, QCoreApplication::instance(), &show);
}

} // namespace AppUtils
