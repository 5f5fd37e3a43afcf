/*
 * Builds a dialog with a read-only text view over two buttons, and turns a click on either into
 * the dialog's result. The constructor makes the widgets and a grid places them. Both buttons
 * share one slot, which tells them apart by the sender.
 */
#include <AppUtils/agreement/AgreementView.h>

#include <QGridLayout>
#include <QPushButton>
#include <QTextEdit>

namespace Agreement {
namespace {

QTextEdit* createTextView(const QString& path, QWidget* parent)
{
    auto* view = new QTextEdit(parent);
    view->setObjectName("agreementText");
    view->setMinimumSize(460, 160);
    view->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // Tab moves the focus on to the buttons instead of staying in the text.
    view->setTabChangesFocus(true);
    view->setReadOnly(true);

    if (QFile file(path); file.open(QIODevice::ReadOnly | QIODevice::Text))
        view->setText(QString::fromUtf8(file.readAll()));
    return view;
}

void layOut(QWidget* dialog, QWidget* text, QWidget* cancelButton, QWidget* acceptButton)
{
    auto* grid = new QGridLayout(dialog);
    grid->setSpacing(0);
    grid->setContentsMargins(20, 16, 20, 20);
    // The text spans all five columns. In row 2, column 1 takes the spare width and pushes the
    // buttons in columns 2 and 4 to the right, with a gap of 12 in column 3.
    grid->addWidget(text, 0, 0, 1, 5);
    grid->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);
    grid->addItem(new QSpacerItem(1, 10, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 1);
    grid->addWidget(cancelButton, 2, 2);
    grid->addItem(new QSpacerItem(12, 10, QSizePolicy::Fixed, QSizePolicy::Minimum), 2, 3);
    grid->addWidget(acceptButton, 2, 4);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

} // namespace

AgreementView::AgreementView(const QString& path, QWidget* parent) : QDialog(parent)
{
    setObjectName("AgreementView");
    setWindowTitle(QCoreApplication::translate("AgreementView", "Agreement"));
    // The close button can be taken off only together with the customize hint. Escape still
    // rejects the dialog, as in any QDialog.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
    resize(540, 420);
    setMinimumSize(540, 300);

    // They are made in their tab order.
    QTextEdit* text = createTextView(path, this);
    QPushButton* cancelButton = addButton("cancelButton", QCoreApplication::translate("AgreementView", "Cancel"));
    m_acceptButton = addButton("acceptButton", QCoreApplication::translate("AgreementView", "Accept"));
    m_acceptButton->setDefault(true);
    layOut(this, text, cancelButton, m_acceptButton);
}

void AgreementView::buttonClicked()
{
    // Whatever is not the accept button counts as a rejection, a direct call included, for which
    // sender() is null.
    done(sender() == m_acceptButton ? Accepted : Rejected);
}

QPushButton* AgreementView::addButton(const char* objectName, const QString& text)
{
    auto* button = new QPushButton(' ' + text + ' ', this);
    button->setObjectName(objectName);
    connect(button, &QPushButton::clicked, this, &AgreementView::buttonClicked);
    return button;
}

} // namespace Agreement
