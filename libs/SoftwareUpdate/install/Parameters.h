#pragma once

#include <QCommandLineParser>
#include <QObject>
#include <QStringList>

namespace SoftwareUpdate {

/// The switches that carry an update from one process to the next: the running program starts the staged
/// installer with "--suinstall=<folder>" (and "--sunolaunch=true" after a background download), and the
/// installer starts the installed program with "--suupdated=true". The program's own options may stand
/// anywhere among them.
class Parameters : public QObject
{
    Q_OBJECT

public:
    /// The process's arguments, the program first.
    explicit Parameters(const QStringList& arguments, QObject* parent = nullptr);

    /// This run is the update-install run.
    bool isInstall() const;
    /// The folder to install into; empty when this is no install run.
    QString installDirectory() const;
    /// After installing, do not start the program, whatever the value says.
    bool isNoLaunch() const;
    /// This run is the first one after an update.
    bool isUpdated() const;

    static constexpr const char* installOption = "suinstall";
    static constexpr const char* noLaunchOption = "sunolaunch";
    static constexpr const char* updatedOption = "suupdated";

private:
    QCommandLineParser m_parser;
};

} // namespace SoftwareUpdate
