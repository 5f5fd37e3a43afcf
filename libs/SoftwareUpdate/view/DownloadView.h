#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace SoftwareUpdate {

/// The progress window: one busy state at a time (checking, downloading, extracting, ready to install,
/// installing). The user cannot dismiss it; a rejection before any button was pressed asks to cancel.
class DownloadView : public QDialog
{
    Q_OBJECT

public:
    explicit DownloadView(bool cancelable = true, QWidget* parent = nullptr);

    void checkStarted();
    void downloadProgress(qint64 received, qint64 total);
    void downloadCompleted() {}
    void extractProgress(int completeness);
    void extractCompleted();
    void installStarted();

signals:
    void installSelected();
    void cancelSelected();

public slots:
    void reject() override;

private slots:
    void buttonClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// Whether a shown Cancel can be pressed: an install that has begun cannot be given up.
    enum CancelState
    {
        CancelEnabled,
        CancelGreyed,
    };

    void buildForm();
    void showState(const QString& title, int value, bool cancelShown, bool actionShown,
                   CancelState cancel = CancelEnabled);

    const bool m_cancelable;
    bool m_choiceMade = false;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_progressLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_actionButton = nullptr;
};

} // namespace SoftwareUpdate
