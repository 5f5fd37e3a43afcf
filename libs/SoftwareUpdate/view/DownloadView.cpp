/*
 * Shows one busy state of an update at a time, with a title, a bar and at most two buttons. The
 * public state methods all go through showState, which sets every part anew, so no state depends
 * on the one before it. The buttons and Escape only emit signals; the dialog never closes itself
 * and waits for its owner to remove it. One flag records that a button was pressed, so that a
 * later rejection does not ask for a cancel as well.
 */
#include "DownloadView.h"

#include "UpdateView.h"

#include <Base/text/Transform.h>
#include <Gui/system/Pixmaps.h>

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace SoftwareUpdate {

namespace {

constexpr const char* messageBoxIcon = ":/image/messagebox-icon.png";
// The bar runs from 0 to this value, so the values given to showState are percentages.
constexpr int fullBar = 100;

QString sizeText(qint64 bytes)
{
    return Base::Transform::storageSizeToString(static_cast<qulonglong>(bytes), "M", true);
}

} // namespace

DownloadView::DownloadView(bool cancelable, QWidget* parent)
    : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_cancelable(cancelable)
{
    // Has to come first: the lines below use the labels and buttons that it creates.
    buildForm();
    QFont font = m_titleLabel->font();
    font.setWeight(QFont::Bold);
    m_titleLabel->setFont(font);
    m_progressLabel->hide();
    // The padding is added once, to the bare text that buildForm set.
    setPaddedText(m_actionButton, m_actionButton->text());
    setFixedWidth(420);
    connect(m_cancelButton, &QPushButton::clicked, this, &DownloadView::buttonClicked);
    connect(m_actionButton, &QPushButton::clicked, this, &DownloadView::buttonClicked);
    // Done before the window is first shown, as setWindowFlags hides a visible window.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

void DownloadView::buildForm()
{
    setObjectName("DownloadView");
    setWindowTitle(tr("Software Update"));
    resize(455, 108);
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(10);
    grid->setContentsMargins(24, 16, 20, 20);
    auto* logoColumn = new QWidget(this);
    logoColumn->setObjectName("widget");
    logoColumn->setFixedWidth(60);
    auto* logoLayout = new QVBoxLayout(logoColumn);
    logoLayout->setObjectName("verticalLayout");
    logoLayout->setSpacing(0);
    logoLayout->setContentsMargins(0, 2, 0, 0);
    auto* logo = new QLabel(logoColumn);
    logo->setObjectName("logoLabel");
    logo->setFixedSize(60, 60);
    logo->setScaledContents(true);
    // The message box icon is used where the program brings one as a resource, otherwise the
    // application logo.
    logo->setPixmap(QFile::exists(messageBoxIcon) ? Gui::hiDpiPixmap(messageBoxIcon)
                                                  : QPixmap(":/image/application-logo.png"));
    logoLayout->addWidget(logo);
    logoLayout->addStretch(1);

    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName("titleLabel");
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setWordWrap(true);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName("progressBar");
    m_progressBar->setRange(0, fullBar);
    m_progressBar->setTextVisible(false);
    m_progressLabel = new QLabel(this);
    m_progressLabel->setObjectName("progressLabel");
    m_progressLabel->setMinimumWidth(120);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName("cancelButton");
    m_actionButton = new QPushButton(tr("Install and Relaunch"), this);
    m_actionButton->setObjectName("actionButton");
    m_actionButton->setDefault(true);

    grid->addWidget(logoColumn, 0, 0, 3, 1);
    grid->addItem(new QSpacerItem(10, 5, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 1);
    grid->addWidget(m_titleLabel, 0, 2, 1, 4);
    grid->addWidget(m_progressBar, 1, 2, 1, 4);
    grid->addWidget(m_progressLabel, 2, 2);
    // Takes up the spare width, so the buttons stay at the right edge whichever of them is shown.
    grid->addItem(new QSpacerItem(1, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 3);
    grid->addWidget(m_cancelButton, 2, 4);
    grid->addWidget(m_actionButton, 2, 5);
}

void DownloadView::checkStarted()
{
    showState(tr("Checking for update..."), fullBar, m_cancelable, false);
}

void DownloadView::downloadProgress(qint64 received, qint64 total)
{
    const bool known = total > 0;
    // Multiplied in 64 bits before the division, as dividing first would give 0 until the end:
    // 3,000,000 of 12,000,000 bytes gives 300,000,000 / 12,000,000 = 25. An unknown total, 0 or
    // less, never reaches the division.
    showState(tr("Downloading update..."), known ? static_cast<int>(received * fullBar / total) : 0, m_cancelable,
              false);
    // Has to follow showState, which hides this label for every state.
    m_progressLabel->setVisible(known);
    if (known)
        m_progressLabel->setText(tr("%1 of %2", "Download progress").arg(sizeText(received), sizeText(total)));
}

void DownloadView::extractProgress(int completeness)
{
    showState(tr("Extracting..."), completeness, m_cancelable, false);
}

void DownloadView::extractCompleted()
{
    // Cancel is hidden here even in a cancelable window; the install button alone is offered.
    showState(tr("Ready to Install"), fullBar, false, true);
}

void DownloadView::installStarted()
{
    // Cancel stays visible but greyed, so neither button can take the keyboard and the window
    // itself gets it.
    showState(tr("Installing..."), fullBar, m_cancelable, false, CancelGreyed);
}

void DownloadView::showState(const QString& title, int value, bool cancelShown, bool actionShown, CancelState cancel)
{
    m_titleLabel->setText(title);
    m_progressBar->setValue(value);
    m_progressLabel->hide();
    m_cancelButton->setVisible(cancelShown);
    m_cancelButton->setEnabled(cancel == CancelEnabled);
    m_actionButton->setVisible(actionShown);
    // A hidden or greyed button takes the keyboard with it; Return and Space belong to the one that is shown, and
    // where none can take it, the window keeps it, so that the keyboard and what a screen reader tells stay there.
    if (actionShown)
        m_actionButton->setFocus();
    else if (cancelShown && cancel == CancelEnabled)
        m_cancelButton->setFocus();
    else
        setFocus();
}

void DownloadView::buttonClicked()
{
    // Set before the signal goes out, so that a rejection caused by its receiver is already
    // ignored in reject().
    m_choiceMade = true;
    // sender() is set only while a signal runs this slot, so it must not be called directly.
    // Whatever is not the install button counts as Cancel.
    if (sender() == m_actionButton)
        emit installSelected();
    else
        emit cancelSelected();
}

void DownloadView::reject()
{
    // The window stays: only its controller removes it.
    if (!m_choiceMade)
        emit cancelSelected();
}

void DownloadView::showEvent(QShowEvent*)
{
    // Each showing starts with no choice made, so Escape can ask for a cancel again.
    m_choiceMade = false;
}

} // namespace SoftwareUpdate
