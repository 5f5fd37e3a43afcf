#pragma once

#include <QDialog>

class QPushButton;

namespace Agreement {

/// Shows an agreement, as plain text or HTML, above the buttons "Cancel" and "Accept".
class AgreementView : public QDialog
{
    Q_OBJECT

public:
    /// A file that cannot be read leaves the text empty.
    AgreementView(const QString& path, QWidget* parent);

protected slots:
    void buttonClicked();

private:
    QPushButton* addButton(const char* objectName, const QString& text);

    QPushButton* m_acceptButton = nullptr;
};

} // namespace Agreement
