#include <Dravelin/settings/Settings.h>

#include <AppUtils/settings/SettingsFile.h>
#include <Base/core/ApplicationDatabase.h>
#include <Base/core/BlockingWork.h>
#include <Base/core/Dispatch.h>
#include <Base/core/EndDeadline.h>
#include <Base/core/LostDisplay.h>
#include <Base/core/SettingsWriter.h>
#include <Base/log/Log.h>
#include <Base/system/FileSystem.h>
#include <Mvvm/Dialog.h>
#include <corvane/downloader/ApplicationContext.h>
#include <corvane/downloader/LibraryLock.h>
#include <corvane/runtime/WorkWithin.h>
#include <corvane/webengine/WebEngineView.h>

#include <QCommandLineParser>
#include <QDir>
#include <QFile>

#include <memory>
#include <optional>

#include <array>

namespace Dravelin::ViewModel {
namespace {

constexpr char outputFolderKey[] = "Settings/outputFolder";
constexpr char completedNotificationsKey[] = "Settings/downloadCompletedNotificationsEnabled";
constexpr char errorNotificationsKey[] = "Settings/downloadErrorNotificationsEnabled";
constexpr char autoUpdateTypeIndexKey[] = "Settings/autoUpdateTypeIndex";
constexpr char autoUpdatePeriodKey[] = "Settings/autoUpdatePeriod";

constexpr std::array autoUpdateTypeValues{Settings::None, Settings::Pinned, Settings::All};
constexpr int oneDayMs = 24 * 60 * 60 * 1000;
constexpr std::array autoUpdatePeriodValues{oneDayMs};
/// What older releases stored for "never".
constexpr int legacyDisabledPeriod = -1;
constexpr int defaultTypeIndex = 2;

/// The output folder as the user wrote it. Qt reads a value with a comma as a list and cuts one at a semicolon, as if
/// a comment began there, but a hand-edited path may hold either: such a value is taken as the text that it is. One
/// with quotes or escapes is Qt's to read.
QString storedOutputFolder()
{
    const QVariant value = Base::SettingsWriter::value(outputFolderKey);
    const std::optional<QString> written = AppUtils::writtenSetting("Settings", "outputFolder");
    const bool misread = written && (value.userType() == QMetaType::QStringList || written->contains(';'));
    if (!misread || written->contains('"') || written->contains('\\'))
        return value.toString();
    Base::Log::info("Settings", QString("The output folder %1 is read as it is written").arg(*written));
    // Stored as one text, so that a later write of the file keeps the path whole.
    Base::SettingsWriter::setValue(outputFolderKey, *written);
    return *written;
}

std::vector<std::uint8_t> imageData(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Base::Log::warning("Settings", QString("getImageDataFromFile:: can't open file '%1'").arg(path));
        return {};
    }
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

/// The lowest intensity waits longest between two subscriptions.
int intensityKey(SubscriptionDownloader::ViewModel::Settings::InteractionIntensity intensity)
{
    using corvane::dravelin::ApplicationContextSettings;
    switch (intensity) {
    case Settings::Medium:
        return ApplicationContextSettings::shortWaits;
    case Settings::High:
        return ApplicationContextSettings::noWaits;
    default:
        return ApplicationContextSettings::longWaits;
    }
}

std::string settingsLocation()
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(Settings::settingsOption());
    // The other options are the application's: an error about them does not count.
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet(Settings::settingsOption()))
        return parser.value(Settings::settingsOption()).toStdString();
    return corvane::dravelin::ApplicationContextSettings::defaultSettingsLocation();
}

template <typename Values>
int positionOf(const Values& values, typename Values::value_type value, int fallback)
{
    const auto found = std::find(values.begin(), values.end(), value);
    return found == values.end() ? fallback : int(found - values.begin());
}

/// The library closes on a thread of its own; a disk that does not let it close in time must not hold the end, whose
/// other waits share its deadline.
void waitForClosedLibraries()
{
    using corvane::dravelin::ApplicationContext;
    if (!ApplicationContext::waitForClosedLibraries(Base::EndDeadline::remaining(ApplicationContext::closingLimit)))
        Base::Log::warning("Settings", "The library was not closed in time: its journal is taken up at the next start");
}

/// How long the window's thread waits for the links of a folder to be followed: one on a disk that has not answered
/// by then is compared as it is named.
constexpr std::chrono::milliseconds linkLookLimit{300};

/// `path` with its links followed as far as there are folders, or as it is named.
QString resolvedWithin(const QString& path)
{
    // The look may outlive the wait, and keeps its own answer.
    const auto canonical = std::make_shared<QString>();
    const bool answered =
        corvane::runWithin([path, canonical] { *canonical = QFileInfo(path).canonicalFilePath(); }, linkLookLimit);
    return answered && !canonical->isEmpty() ? *canonical : QDir::cleanPath(path);
}

} // namespace

Settings::Settings(std::shared_ptr<corvane::http::HttpConnectionSettings> connectionSettings,
                   QSharedPointer<SoftwareUpdate::Manager> updateManager)
    : SubscriptionDownloader::ViewModel::Settings(std::move(updateManager)),
      m_proxySettings(std::move(connectionSettings)),
      m_autoUpdatePeriodList(QVariantList{tr("1 day", "Update period option")})
{
    m_watermarkMasks.rightMask = imageData(":/watermarkImages/mask-right.png");
    m_watermarkMasks.leftMask = imageData(":/watermarkImages/mask-left.png");
    m_watermarkMasks.templateImage = imageData(":/watermarkImages/template.png");
    connect(&m_autoUpdatePeriodList, &Gui::ListModelWithIndex::indexChanged, this,
            &Settings::onAutoUpdatePeriodChanged);
    connect(this, &Settings::restartRequested, this, &Settings::onRestartRequested);
    // Downloads stopped and the library written back, as below.
    Base::LostDisplay::onEnd(this, [this] {
        releaseApplicationContext();
        waitForClosedLibraries();
    });
}

Settings::~Settings()
{
    releaseApplicationContext();
    waitForClosedLibraries();
}

const QCommandLineOption& Settings::settingsOption()
{
    static const QCommandLineOption option({"st", "settings"}, "Path to settings json.", "path");
    return option;
}

QString Settings::defaultOutputFolder()
{
    return Base::FileSystem::location(QStandardPaths::MoviesLocation, /*isWritable=*/true, /*makeDirectory=*/false);
}

QString Settings::backupFolderName(const QString& path, int number)
{
    return QStringList{path, QCoreApplication::applicationVersion(), QDate::currentDate().toString(Qt::ISODate),
                       QString::number(number)}
        .join('_');
}

int Settings::autoUpdatePeriod() const
{
    const int index = m_autoUpdatePeriodList.index();
    return index >= 0 && index < int(autoUpdatePeriodValues.size()) ? autoUpdatePeriodValues[index] : oneDayMs;
}

Settings::AutoUpdateType Settings::autoUpdateType() const
{
    const int index = m_autoUpdateList.index();
    return index >= 0 && index < int(autoUpdateTypeValues.size()) ? autoUpdateTypeValues[index] : All;
}

void Settings::setDownloadCompletedNotificationsEnabled(bool enabled)
{
    if (m_downloadCompletedNotificationsEnabled == enabled)
        return;
    m_downloadCompletedNotificationsEnabled = enabled;
    emit downloadCompletedNotificationsEnabledChanged();
    Base::SettingsWriter::setValue(completedNotificationsKey, enabled);
}

void Settings::setDownloadErrorNotificationsEnabled(bool enabled)
{
    if (m_downloadErrorNotificationsEnabled == enabled)
        return;
    m_downloadErrorNotificationsEnabled = enabled;
    emit downloadErrorNotificationsEnabledChanged();
    Base::SettingsWriter::setValue(errorNotificationsKey, enabled);
}

QString Settings::prepareOutputPath(const QString& value) const
{
    const QDir directory(value);
    if (directory.dirName() == QCoreApplication::applicationName())
        return directory.absolutePath();
    return directory.absoluteFilePath(QCoreApplication::applicationName());
}

QString Settings::outputFolderProblem(const QString& value) const
{
    const QString prepared = prepareOutputPath(value);
    if (value.isEmpty() || m_outputFolder.isEmpty() || prepared == m_outputFolder)
        return {};
    // The chosen folder exists, the application's folder in it may not yet.
    const QString library = resolvedWithin(m_outputFolder);
    const QString target = resolvedWithin(QFileInfo(prepared).path()) + '/' + QFileInfo(prepared).fileName();
    if (!target.startsWith(library + '/'))
        return {};
    return tr("\"%1\" lies inside the library in \"%2\". Choose a folder outside it.").arg(prepared, m_outputFolder);
}

bool Settings::resetOutputFolder(const QString& value)
{
    const QString prepared = prepareOutputPath(value);
    if (value.isEmpty() || prepared == m_outputFolder)
        return false;
    if (const QString problem = outputFolderProblem(value); !problem.isEmpty()) {
        Base::Log::warning("Settings", "The output folder is not changed: " + problem);
        return false;
    }
    emit outputFolderResetRequested();
    releaseApplicationContext();
    m_makeMissingFolder = true;
    setOutputFolder(prepared);
    Base::SettingsWriter::setValue(outputFolderKey, m_outputFolder);
    return true;
}

void Settings::backupOutputFolder(std::function<void(bool moved)> done)
{
    // Held through the release of the core and the move, so that no other copy of the program takes the folder
    // meanwhile.
    std::shared_ptr<corvane::dravelin::LibraryLock> lock =
        corvane::dravelin::LibraryLock::held(m_outputFolder.toStdString());
    if (!lock) {
        Base::Log::warning("Backup", QString("The library in %1 is not held: it is not moved").arg(m_outputFolder));
        return done(false);
    }
    releaseApplicationContext();
    const auto finish = Base::Dispatch::executableInContextThread(this, [this, done](const QString& target) {
        if (!target.isEmpty())
            m_lastBackupFolder = target;
        done(!target.isEmpty());
    });
    // The closes wait for the disk. An end that gives the move up loses nothing: the folder is renamed whole or not at
    // all, the lock goes with the process, and the waits and the log that a late wake-up meets outlive the exit's
    // cleanup.
    Base::BlockingWork::start([folder = m_outputFolder, lock = std::move(lock), finish] { finish(moveAside(folder)); });
}

QString Settings::moveAside(const QString& folder)
{
    // The databases in the folder close on threads of their own, and must be closed before it goes: the rename
    // succeeds even with their files open.
    using corvane::dravelin::ApplicationContext;
    if (!Base::ApplicationDatabase::waitForClosing(Base::ApplicationDatabase::closingLimit) ||
        !ApplicationContext::waitForClosedLibraries(ApplicationContext::closingLimit)) {
        Base::Log::warning("Backup", QString("The databases in %1 did not close in time: it is not moved").arg(folder));
        return {};
    }
    int number = 0;
    while (QFileInfo::exists(backupFolderName(folder, number)))
        ++number;
    const QString target = backupFolderName(folder, number);
    const bool renamed = QDir().rename(folder, target);
    Base::Log::warning("Backup",
                       QString("Backing up current dir to %1 %2").arg(target, renamed ? "completed" : "FAILED"));
    if (!renamed)
        return {};
    // The user has asked for an empty library in its place.
    QDir().mkpath(folder);
    return target;
}

void Settings::reopenOutputFolder(bool makeMissing)
{
    emit outputFolderResetRequested();
    releaseApplicationContext();
    if (makeMissing) {
        m_makeMissingFolder = true;
        makeOutputFolder();
    }
    createApplicationContext();
    emit outputFolderChanged();
}

void Settings::onAutoUpdatePeriodChanged()
{
    emit autoUpdatePeriodChanged();
    Base::SettingsWriter::setValue(autoUpdatePeriodKey, autoUpdatePeriod());
}

void Settings::onAutoUpdateTypeChanged()
{
    emit autoUpdateTypeChanged();
    Base::SettingsWriter::setValue(autoUpdateTypeIndexKey, m_autoUpdateList.index());
}

void Settings::onRestartRequested()
{
    reopenOutputFolder(/*makeMissing=*/false);
}

Settings::Restorer::Restorer(Settings& viewModel) : SubscriptionDownloader::ViewModel::Settings::Restorer(viewModel)
{
    using Base::SettingsWriter;
    // Every key is read before any is written: selecting an entry below stores its own key at once.
    const QString folder = storedOutputFolder();
    const bool completed = SettingsWriter::value(completedNotificationsKey, true).toBool();
    const bool errors = SettingsWriter::value(errorNotificationsKey, true).toBool();
    const QVariant storedPeriod = SettingsWriter::value(autoUpdatePeriodKey);
    bool typeIndexIsNumber = false;
    const int typeIndex = SettingsWriter::value(autoUpdateTypeIndexKey, defaultTypeIndex).toInt(&typeIndexIsNumber);

    viewModel.releaseApplicationContext();
    // Only the default folder of a first start is made without asking.
    viewModel.m_makeMissingFolder = folder.isEmpty();
    viewModel.setOutputFolder(folder);
    viewModel.m_downloadCompletedNotificationsEnabled = completed;
    viewModel.m_downloadErrorNotificationsEnabled = errors;

    Gui::ListModelWithIndex& types = viewModel.m_autoUpdateList;
    types.disconnect(&viewModel);
    types.setVariantList({tr("Disabled"), tr("Update Pinned"), tr("Update All")}, 0);
    connect(&types, &Gui::ListModelWithIndex::indexChanged, &viewModel, &Settings::onAutoUpdateTypeChanged);

    const bool legacyDisabled = storedPeriod.isValid() && storedPeriod.toInt() == legacyDisabledPeriod;
    const int period = legacyDisabled ? oneDayMs : storedPeriod.isValid() ? storedPeriod.toInt() : oneDayMs;
    // A stored index that no entry has, or no number at all, gives the default: the first entry would turn the
    // automatic update off.
    const bool typeIndexValid = typeIndexIsNumber && typeIndex >= 0 && typeIndex < int(autoUpdateTypeValues.size());
    const int index =
        legacyDisabled ? positionOf(autoUpdateTypeValues, None, 0) : (typeIndexValid ? typeIndex : defaultTypeIndex);
    // Written explicitly: the list may stand at that entry already, and then announces nothing.
    types.setIndex(index);
    Base::SettingsWriter::setValue(autoUpdateTypeIndexKey, index);
    emit viewModel.autoUpdateTypeChanged();
    viewModel.m_autoUpdatePeriodList.setIndex(positionOf(autoUpdatePeriodValues, period, 0));
    Base::SettingsWriter::setValue(autoUpdatePeriodKey, viewModel.autoUpdatePeriod());
}

std::unique_ptr<AppUtils::Qml::SettingsViewModel::Restorer> Settings::createRestorer()
{
    return std::make_unique<Restorer>(*this);
}

void Settings::setOutputFolder(const QString& folder)
{
    m_outputFolder = folder.isEmpty() ? defaultOutputFolder() : folder;
    if (m_makeMissingFolder)
        makeOutputFolder();
    createApplicationContext();
    emit outputFolderChanged();
}

void Settings::makeOutputFolder() const
{
    // Made where the window's database opens, which goes in the folder and opens after this, and which the end
    // waits for within its deadline: the window's thread must not wait for the disk. The core makes it too, for
    // itself, as it loads.
    Base::ApplicationDatabase::runInTurn([folder = m_outputFolder] { QDir().mkpath(folder); });
}

void Settings::createApplicationContext()
{
    if (!Mvvm::Qml::Dialog::instance())
        return;
    if (!m_webEngineView)
        m_webEngineView = std::make_unique<corvane::webengine::WebEngineView>();
    corvane::dravelin::ApplicationContextSettings settings(m_outputFolder.toStdString(), settingsLocation(),
                                                           intensityKey(interactionIntensity()));
    settings.makeMissingFolder = m_makeMissingFolder;
    settings.companionDatabaseName = m_companionDatabaseName.toStdString();
    m_applicationContext =
        corvane::dravelin::ApplicationContext::create(std::move(settings), *m_webEngineView, m_watermarkMasks);
    m_proxySettings.applyToContext(m_applicationContext);
    emit applicationContextChanged();
    const QDateTime riskyDate = riskyIntensityDate();
    Base::Log::info("Settings", QString("Interaction intensity: %1, last risky date: %2")
                                    .arg(interactionIntensityName(),
                                         riskyDate.isValid() ? riskyDate.toString(Qt::TextDate) : QString("-")));
}

void Settings::releaseApplicationContext()
{
    if (!m_applicationContext)
        return;
    // At the end, the core's tasks share the end's deadline.
    using corvane::dravelin::ApplicationContext;
    m_applicationContext->shutdown(Base::EndDeadline::remaining(ApplicationContext::runningTasksLimit));
    m_applicationContext.reset();
}

} // namespace Dravelin::ViewModel
