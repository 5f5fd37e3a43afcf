/*
 * Builds the window that offers an update, and holds the message boxes and small widget helpers
 * that the other update windows share. The constructor creates the widgets, then fills in the
 * texts and the release notes, which may begin with a notice about the system version needed. The
 * notice also decides whether the update can be accepted, so the notes can be made only after the
 * buttons exist. The user's answer leaves the window as one of three signals, and the window does
 * not act on it itself. The message boxes, in contrast, block until they are answered.
 */
#include "UpdateView.h"

#include <Base/system/Platform.h>
#include <Base/text/Version.h>
#include <Feedback/feeds/FeedMarkup.h>
#include <Feedback/links/Links.h>
#include <Feedback/links/OpenLink.h>
#include <Gui/system/Pixmaps.h>
#include <Gui/system/Placement.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVersionNumber>

namespace SoftwareUpdate {

namespace {

constexpr const char* messageBoxIcon = ":/image/messagebox-icon.png";
constexpr const char* applicationLogo = ":/image/application-logo.png";
// Rich text knows only a part of CSS, so an empty table of fixed height serves as the vertical
// gap.
constexpr const char* spacerTable = "<table width=100% height=12><tr><td></td></tr></table>";
// QColor's lightness runs from 0 to 255; a background below this value counts as dark.
constexpr int darkLightness = 100;

void makeBold(QLabel* label)
{
    QFont font = label->font();
    font.setWeight(QFont::Bold);
    label->setFont(font);
}

QLabel* makeLogo(QWidget* parent)
{
    auto* logo = new QLabel(parent);
    logo->setObjectName("logoLabel");
    logo->setFixedSize(60, 60);
    logo->setScaledContents(true);
    logo->setPixmap(QFile::exists(messageBoxIcon) ? Gui::hiDpiPixmap(messageBoxIcon) : QPixmap(applicationLogo));
    return logo;
}

} // namespace

UpdateView::UpdateView(const QString& appName, const QString& appVersion, const Patch& patch, QWidget* parent)
    : QDialog(parent), m_patch(patch)
{
    // Everything below relies on the widgets made here, systemNotice() too, which reads the
    // description's font and may disable the action button.
    buildForm();
    makeBold(m_titleLabel);
    makeBold(m_releaseNotesLabel);
    for (QPushButton* button : {m_skipButton, m_laterButton, m_actionButton}) {
        setPaddedText(button, button->text());
        connect(button, &QPushButton::clicked, this, &UpdateView::buttonClicked);
    }
    m_titleLabel->setText(tr("A new version of %1 is available!").arg(appName));
    m_descriptionLabel->setText(
        tr("%1 %2 is now available — you have %3. Would you like to download it now?")
            .arg(appName, Base::Version::minimize(patch.version()), Base::Version::minimize(appVersion)));
    // Has a side effect: building the notes greys the action button when the system is too old.
    m_releaseNotes->setHtml(releaseNotes());
    m_releaseNotes->document()->setDocumentMargin(0);
    // A manual update is only fetched by the user in the browser, so the button must not promise
    // an install.
    if (patch.manual())
        setPaddedText(m_actionButton, tr("Download Update"));
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint);
    adjustSize();
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
}

void UpdateView::buildForm()
{
    setObjectName("UpdateView");
    setWindowTitle(tr("Software Update"));
    resize(620, 390);
    setMinimumSize(620, 390);
    // Resized by its frame: a grip of its own would stand on the accessibility bus as an object of no known role.

    auto* grid = new QGridLayout(this);
    // Spacing is 0 because the gaps are spacer items in rows of their own, which lets one of them
    // shrink without moving the others.
    grid->setObjectName("gridLayout");
    grid->setSpacing(0);
    grid->setContentsMargins(20, 16, 20, 20);
    auto* logoColumn = new QWidget(this);
    logoColumn->setObjectName("widget");
    logoColumn->setFixedWidth(68);
    auto* logoLayout = new QVBoxLayout(logoColumn);
    logoLayout->setObjectName("verticalLayout");
    logoLayout->setSpacing(0);
    logoLayout->setContentsMargins(4, 4, 4, 4);
    m_logoLabel = makeLogo(logoColumn);
    logoLayout->addWidget(m_logoLabel);
    logoLayout->addStretch(1);

    // Plain text, so that markup in a name or in a version from the feed shows as characters and
    // is not interpreted.
    const auto label = [this](const char* name) {
        auto* created = new QLabel(this);
        created->setObjectName(name);
        created->setTextFormat(Qt::PlainText);
        return created;
    };
    m_titleLabel = label("titleLabel");
    m_titleLabel->setWordWrap(true);
    m_descriptionLabel = label("descriptionLabel");
    m_descriptionLabel->setWordWrap(true);
    m_releaseNotesLabel = label("releaseNotesLabel");
    m_releaseNotesLabel->setText(tr("Release Notes:"));
    m_releaseNotes = new QTextBrowser(this);
    m_releaseNotes->setObjectName("releaseNotes");
    // Named by its label, as a screen reader reads it where Tab brings the keyboard to scroll the notes.
    m_releaseNotesLabel->setBuddy(m_releaseNotes);
    // Its inner area hands the keyboard on to it, and so would say that it is focused too: a click there still
    // focuses the notes, the nearest that takes it.
    m_releaseNotes->viewport()->setFocusProxy(nullptr);
    m_releaseNotes->setMinimumSize(460, 160);
    // The browser would show a file: link inside itself and hand any other scheme to the desktop.
    m_releaseNotes->setOpenLinks(false);
    // The address is passed on percent-encoded, as the default form of toString() decodes some
    // characters.
    connect(m_releaseNotes, &QTextBrowser::anchorClicked, this,
            [](const QUrl& url) { Feedback::openLink(url.toString(QUrl::FullyEncoded)); });
    m_autoUpdateBox = new QCheckBox(tr("Automatically download and install updates in the future"), this);
    m_autoUpdateBox->setObjectName("autoUpdateBox");
    m_skipButton = new QPushButton(tr("Skip This Version"), this);
    m_skipButton->setObjectName("skipButton");
    m_laterButton = new QPushButton(tr("Remind Me Later"), this);
    m_laterButton->setObjectName("laterButton");
    m_actionButton = new QPushButton(tr("Install Update"), this);
    m_actionButton->setObjectName("actionButton");
    m_actionButton->setDefault(true);
    // The window opens on what it offers, which Return does; the notes come before it in the round of Tab.
    m_actionButton->setFocus();

    const auto gap = [](int width, int height) {
        return new QSpacerItem(width, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
    };
    // The logo spans all 11 rows, 0 to 10, so a new row below means a larger span here.
    grid->addWidget(logoColumn, 0, 0, 11, 1);
    grid->addWidget(m_titleLabel, 0, 2, 1, 5);
    grid->addItem(gap(10, 8), 1, 2);
    grid->addWidget(m_descriptionLabel, 2, 2, 1, 5);
    grid->addItem(gap(10, 9), 3, 2);
    grid->addItem(new QSpacerItem(20, 10, QSizePolicy::Fixed, QSizePolicy::Minimum), 4, 1);
    grid->addWidget(m_releaseNotesLabel, 4, 2, 1, 5);
    grid->addItem(gap(10, 3), 5, 2);
    grid->addWidget(m_releaseNotes, 6, 2, 1, 5);
    // Kept in a member because the controller takes its height away when the checkbox above the
    // buttons is hidden.
    m_autoUpdateSpacer = gap(10, 6);
    grid->addItem(m_autoUpdateSpacer, 7, 2);
    grid->addWidget(m_autoUpdateBox, 8, 2, 1, 5);
    grid->addItem(gap(10, 10), 9, 2);
    grid->addWidget(m_skipButton, 10, 2);
    // Pushes Skip to the left edge and the two other buttons to the right.
    grid->addItem(new QSpacerItem(1, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 10, 3);
    grid->addWidget(m_laterButton, 10, 4);
    grid->addItem(new QSpacerItem(12, 10, QSizePolicy::Fixed, QSizePolicy::Minimum), 10, 5);
    grid->addWidget(m_actionButton, 10, 6);
    // Each call puts the second widget right behind the first. The order becomes notes, Skip,
    // Later, Install, and the checkbox, created between the notes and the buttons, comes after
    // them.
    setTabOrder(m_releaseNotes, m_skipButton);
    setTabOrder(m_skipButton, m_laterButton);
    setTabOrder(m_laterButton, m_actionButton);
}

QString UpdateView::releaseNotes() const
{
    // Without a minimum version there is no notice, and the action button is left as it is.
    QString html = m_patch.minimumSystemVersion().isEmpty() ? QString() : systemNotice();
    // The notes come from the feed: they get the few tags of the maker's other feeds, and never load anything.
    for (const QString& description : m_patch.descriptions())
        html += Feedback::FeedMarkup::sanitize(description) + spacerTable;
    return html;
}

// Although const, it changes the window: the button is a separate object that the method only
// points to. It must run before the window is shown, so that the user never sees a button that is
// about to turn grey.
QString UpdateView::systemNotice() const
{
    // Compared number by number and not as text: system 5.9 is older than a required 5.15, since 9
    // is less than 15, while a text comparison would say the opposite.
    const bool tooOld = QVersionNumber::fromString(Base::Platform::version()) <
                        QVersionNumber::fromString(m_patch.minimumSystemVersion());
    // Applies to manual updates as well, since both kinds use this button. Skip and Later still
    // work.
    if (tooOld)
        m_actionButton->setEnabled(false);
    const bool dark = palette().color(backgroundRole()).lightness() < darkLightness;
    const QString link =
        QString("<a href='%1' style=\"color: %2;\">")
            .arg(Feedback::Links::instance() ? Feedback::Links::instance()->systemRequirementsUrl() : QString())
            .arg(dark ? "white" : "black") +
        tr("Learn More") + "</a>";
    const QString notice =
        tr("Requires Linux %1 or higher.").arg(m_patch.minimumSystemVersion().toHtmlEscaped()) + " " + link;
    const QStringList pieces = {
        "<table width=100% style=\"background-color: %3; font-size: %1pt\"; >",
        "<tr>",
        "<td style=\"padding-left: 19px; padding-top: 7px; padding-bottom: 7px; padding-right: 7px\">",
        "%2",
        "</td>",
        "</table>",
        "<table width=100% height=1 style=\"background-color: %4;\"><tr><td></td></tr></table>",
        spacerTable,
    };
    // A system that is too old gets the red background whatever the theme; otherwise the colour
    // follows the theme.
    const QString background = tooOld ? "rgba(252, 70, 30, 0.3)" : dark ? "#00040E" : "#fffbf1";
    // arg() fills the lowest marker left: the font size takes %1, then one call fills %2, %3 and
    // %4 together. The notice goes in with the last call, so a percent sign and digit within it
    // are not taken for a marker.
    return pieces.join(QString(12, ' '))
        .arg(m_descriptionLabel->font().pointSize())
        .arg(notice, background, dark ? "#000F2B" : "#fff0d4");
}

void UpdateView::buttonClicked()
{
    // Both values come from the patch, and the receiver decides between the browser and a
    // download. An unknown sender counts as Later, the choice that changes least.
    if (sender() == m_actionButton)
        emit installSelected(m_patch.manual(), m_patch.manualUrl());
    else if (sender() == m_skipButton)
        emit skipSelected();
    else
        emit laterSelected();
}

// Shows a modal box and returns the position of the button pressed. With an action text, 0 is the
// action and 1 is Close; with an empty one there is a single OK button, which gives 0. If no
// button was clicked the result is -1.
int showMessageBox(const QString& text, const QString& informativeText, const QString& actionText)
{
    QMessageBox box(QMessageBox::Information, QCoreApplication::translate("QObject", "Software Update"), text,
                    QMessageBox::NoButton, QApplication::activeWindow(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setInformativeText(informativeText);
    // Without that resource the box keeps the standard information icon.
    if (QFile::exists(messageBoxIcon))
        box.setIconPixmap(Gui::hiDpiPixmap(messageBoxIcon));
    QList<QPushButton*> buttons;
    if (actionText.isEmpty())
        buttons.append(box.addButton(QCoreApplication::translate("QObject", "OK"), QMessageBox::AcceptRole));
    else {
        buttons.append(box.addButton(actionText, QMessageBox::AcceptRole));
        buttons.append(box.addButton(QCoreApplication::translate("QObject", "Close"), QMessageBox::RejectRole));
    }
    // With an action offered, Return closes: the action opens another program.
    box.setDefaultButton(buttons.back());
    box.setEscapeButton(buttons.back());
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // A row across all columns, added at the bottom: its 320 pixels set a least width for the
        // box, so short texts do not make it too narrow.
        grid->addItem(new QSpacerItem(320, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    Gui::centerWidget(&box, true);
    box.exec();
    return static_cast<int>(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
}

QString manualUpdateMessage(const QString& troubleshootingUrl)
{
    // Gives HTML that ends in two line breaks, so that a caller can append the reason as a
    // paragraph of its own. What is appended must be HTML too.
    return QObject::tr("Please download and install it manually from our site or see <a href='%1'>this "
                       "troubleshooting guide</a>.")
               .arg(troubleshootingUrl) +
           "<br><br>";
}

void showUpdateFailure(const QString& informativeText, const QString& homePageUrl)
{
    const QString title = QCoreApplication::translate("SoftwareUpdate", "Can't automatically update application!");
    // 0 stands for the action button here, since an action text is given. Close and Escape give
    // another number, and no browser opens.
    if (showMessageBox(title, informativeText, QCoreApplication::translate("SoftwareUpdate", "View Site")) == 0)
        Feedback::openLink(homePageUrl);
}

// Spaces on both sides widen the button, while a screen reader gets the text without them. Pass
// the bare text: passing the text of a padded button would pad it again and put the spaces into
// the accessible name.
void setPaddedText(QPushButton* button, const QString& text)
{
    button->setText(" " + text + " ");
    button->setAccessibleName(text);
}

void centerInActiveWindow(QWidget* widget, bool once)
{
    constexpr const char* centered = "isCenteredInActiveWindow";
    // With once set, a window that was centered before stays where the user has moved it.
    if (once && widget->property(centered).toBool())
        return;
    // The mark is a property on the widget, so it lasts as long as the window and a new window
    // starts without it. It is set only when centering worked, so a failed attempt is made again
    // at the next call.
    if (Gui::centerWidget(widget, false))
        widget->setProperty(centered, true);
}

} // namespace SoftwareUpdate
