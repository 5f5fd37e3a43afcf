#pragma once

#include <SoftwareUpdate/appcast/Patch.h>

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpacerItem;
class QTextBrowser;

namespace SoftwareUpdate {

/// The update window: offers a patch with its release notes, and lets the user skip the version, postpone
/// it, or download or install it. It holds no update logic; its controller closes and deletes it.
class UpdateView : public QDialog
{
    Q_OBJECT

public:
    UpdateView(const QString& appName, const QString& appVersion, const Patch& patch, QWidget* parent = nullptr);

    /// The controller binds it to the manager, or hides it.
    QCheckBox* autoUpdateBox() const { return m_autoUpdateBox; }
    /// The gap above the check box, which the controller shrinks when it hides the box.
    QSpacerItem* autoUpdateSpacer() const { return m_autoUpdateSpacer; }

signals:
    void skipSelected();
    void laterSelected();
    void installSelected(bool manual, QString manualUrl);

private slots:
    void buttonClicked();

private:
    void buildForm();
    QString releaseNotes() const;
    QString systemNotice() const;

    const Patch m_patch;
    QLabel* m_logoLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_descriptionLabel = nullptr;
    QLabel* m_releaseNotesLabel = nullptr;
    QTextBrowser* m_releaseNotes = nullptr;
    QCheckBox* m_autoUpdateBox = nullptr;
    QSpacerItem* m_autoUpdateSpacer = nullptr;
    QPushButton* m_skipButton = nullptr;
    QPushButton* m_laterButton = nullptr;
    QPushButton* m_actionButton = nullptr;
};

/// Shows the modal "Software Update" box with an OK button, or with `actionText` and Close. Returns the
/// index of the button clicked, 0 for the first, or -1.
int showMessageBox(const QString& text, const QString& informativeText, const QString& actionText);

/// The start of every failure text: where to get the update by hand.
QString manualUpdateMessage(const QString& troubleshootingUrl);
/// The box "Can't automatically update application!", whose "View Site" opens the home page.
void showUpdateFailure(const QString& informativeText, const QString& homePageUrl);

/// Gives `button` its text with a blank on each side, which widens it as the update's windows look, and its text as it
/// stands for its name, which a screen reader reads.
void setPaddedText(QPushButton* button, const QString& text);

/// Centres a new window over the active one, the first time only when `once` is true.
void centerInActiveWindow(QWidget* widget, bool once);

} // namespace SoftwareUpdate
