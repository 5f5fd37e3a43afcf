/*
 * Asks for consent to one version of an agreement and remembers it in the settings. The check
 * looks at the stored flag first, then for the file, and opens the dialog only if both leave the
 * question open. Only acceptance is stored, so after a rejection the next check asks again.
 */
#include <AppUtils/agreement/Manager.h>

#include <AppUtils/agreement/AgreementView.h>
#include <Base/core/SettingsWriter.h>
#include <Base/log/Log.h>
#include <Gui/system/Placement.h>

#include <QApplication>

namespace Agreement {
namespace {

bool askUser(const QString& path)
{
    AgreementView view(path, QApplication::activeWindow());
    view.setWindowModality(Qt::ApplicationModal);
    if (!view.parentWidget())
        Gui::centerWidget(&view, /*useSizeHint=*/false);
    return view.exec() == QDialog::Accepted;
}

} // namespace

// The version is part of the key: the name "App" and version 3 give "Agreement/App_v3", so a
// raised version finds no flag.
Manager::Manager(const QString& name, const QString& type, unsigned version)
    : m_type(type), m_settingsKey(QString("Agreement/%1_v%2").arg(name, QString::number(version)))
{}

bool Manager::isAccepted() const
{
    return Base::SettingsWriter::value(m_settingsKey, false).toBool();
}

bool Manager::check()
{
    if (isAccepted())
        return true;

    const QString path = findFile();
    if (path.isEmpty()) {
        Base::Log::info("Agreement not found");
        return true;
    }
    if (!askUser(path)) {
        Base::Log::info("Agreement rejected");
        return false;
    }

    Base::SettingsWriter::setValue(m_settingsKey, true);
    Base::Log::info("Agreement accepted");
    emit acceptedChanged();
    return true;
}

QString Manager::findFile() const
{
    const QDir folder(QCoreApplication::applicationDirPath());
    // The name with ".txt" wins when both files exist.
    for (const QString& name : {m_type + ".txt", m_type}) {
        if (folder.exists(name))
            return folder.filePath(name);
    }
    return {};
}

} // namespace Agreement
