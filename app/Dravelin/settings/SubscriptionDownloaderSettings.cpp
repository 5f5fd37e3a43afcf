/*
 * Keeps the chosen interaction intensity as an index into a list of three and turns a new choice
 * into stored settings and a restart request. A restore reads the stored index, checks it and
 * gives it to the member and then to the list. Later changes arrive through the list's signal, and
 * comparing the two indexes tells a new choice from a restored one.
 */
#include <Dravelin/settings/SubscriptionDownloaderSettings.h>

#include <Base/core/SettingsWriter.h>

#include <array>

namespace SubscriptionDownloader::ViewModel {
namespace {

constexpr char intensityKey[] = "Settings/interactionIntensity";
constexpr char riskyIntensityDateKey[] = "Settings/riskyIntensityDate";

/// The intensity of each entry of the list, in its order.
constexpr std::array intensities{Settings::Low, Settings::Medium, Settings::High};
constexpr int defaultIndex = 0;

bool isValidIndex(int index)
{
    return index >= 0 && index < int(intensities.size());
}

} // namespace

Settings::Settings(QSharedPointer<SoftwareUpdate::Manager> updateManager)
    : AppUtils::Qml::SettingsWithTrayViewModel(std::move(updateManager)),
      m_updateRateList(
          std::make_unique<Gui::ListModelWithIndex>(QVariantList{tr("Moderate"), tr("Severe"), tr("Extreme")}))
{
    connect(m_updateRateList.get(), &Gui::ListModelWithIndex::indexChanged, this,
            &Settings::onInteractionIntensityChanged);
}

Settings::~Settings() = default;

Settings::InteractionIntensity Settings::interactionIntensity() const
{
    // Before the first restore the index is -1, which ends as `Low` instead of reading outside the
    // array.
    return isValidIndex(m_currentIndex) ? intensities[m_currentIndex] : Low;
}

QString Settings::toString(InteractionIntensity intensity)
{
    switch (intensity) {
    case Low:
        return "Low";
    case Medium:
        return "Medium";
    case High:
        return "High";
    }
    return {};
}

QDateTime Settings::riskyIntensityDate() const
{
    return Base::SettingsWriter::value(riskyIntensityDateKey).toDateTime();
}

Settings::Restorer::Restorer(Settings& viewModel) : AppUtils::Qml::SettingsWithTrayViewModel::Restorer(viewModel)
{
    // A stored index that no entry has gives the default.
    int index = Base::SettingsWriter::value(intensityKey, defaultIndex).toInt();
    // A stored 3 or -1 is caught here; text that is no number has already become 0 in `toInt`.
    if (!isValidIndex(index))
        index = defaultIndex;
    // Set before the list, so that the slot finds the same index and a restore neither stores a
    // date nor asks for a restart.
    viewModel.m_currentIndex = index;
    viewModel.m_updateRateList->setIndex(index);
}

std::unique_ptr<AppUtils::Qml::SettingsViewModel::Restorer> Settings::createRestorer()
{
    return std::make_unique<Restorer>(*this);
}

void Settings::onInteractionIntensityChanged()
{
    const int index = m_updateRateList->index();
    if (index == m_currentIndex || !isValidIndex(index))
        return;
    m_currentIndex = index;
    emit subscriptionUpdateRateChanged();

    Base::SettingsWriter::setValue(intensityKey, index);
    // Going back to `Low` keeps the date of the last higher choice.
    if (intensities[index] != Low)
        Base::SettingsWriter::setValue(riskyIntensityDateKey, QDateTime::currentDateTime());
    // Comes last, because the rebuild reads the new index and the date.
    emit restartRequested();
}

} // namespace SubscriptionDownloader::ViewModel
