#pragma once

#include <AppUtils/settings/SettingsWithTrayViewModel.h>
#include <Gui/model/ListModelWithIndex.h>

#include <QDateTime>

namespace SubscriptionDownloader::ViewModel {

/// Adds how hard the receivers may press the service when they update subscriptions: a list of three choices, stored
/// as the list's index. Every choice asks for a restart of the core. GUI thread only.
///
/// It keeps the subscription downloader's name, but it derives from the shell's settings view model, and so lives
/// with the application rather than in the library below it.
class Settings : public AppUtils::Qml::SettingsWithTrayViewModel
{
    Q_OBJECT
    Q_PROPERTY(Gui::ListModelWithIndex* subscriptionUpdateRateList READ subscriptionUpdateRateList CONSTANT)

public:
    enum InteractionIntensity
    {
        Low = 0,
        Medium = 1,
        High = 2,
    };
    Q_ENUM(InteractionIntensity)

    explicit Settings(QSharedPointer<SoftwareUpdate::Manager> updateManager);
    ~Settings() override;

    Gui::ListModelWithIndex* subscriptionUpdateRateList() const { return m_updateRateList.get(); }

    /// `Low` while nothing is chosen.
    InteractionIntensity interactionIntensity() const;
    QString interactionIntensityName() const { return toString(interactionIntensity()); }
    /// "Low", "Medium" or "High"; empty for anything else.
    static QString toString(InteractionIntensity intensity);
    /// When the user last chose more than `Low`; invalid if never.
    QDateTime riskyIntensityDate() const;

signals:
    void subscriptionUpdateRateChanged();
    /// The core must be rebuilt with the new intensity.
    void restartRequested();

protected:
    class Restorer : public AppUtils::Qml::SettingsWithTrayViewModel::Restorer
    {
    public:
        explicit Restorer(Settings& viewModel);
    };

    std::unique_ptr<AppUtils::Qml::SettingsViewModel::Restorer> createRestorer() override;

protected slots:
    /// Stores the index the user chose and asks for the restart.
    void onInteractionIntensityChanged();

private:
    const std::unique_ptr<Gui::ListModelWithIndex> m_updateRateList;
    int m_currentIndex = -1;
};

} // namespace SubscriptionDownloader::ViewModel
