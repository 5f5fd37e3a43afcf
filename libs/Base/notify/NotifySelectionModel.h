#pragma once

#include <QItemSelectionModel>
#include <QtQml/qqmlregistration.h>

namespace Base {

/// A selection over a one-column model that QML can drive. None of these calls moves the current index.
class NotifySelectionModel : public QItemSelectionModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cant'create Base::NotifySelectionModel!")

public:
    /// The commands of `QItemSelectionModel`, named for QML.
    enum NotifySelectionFlags
    {
        NoUpdate = QItemSelectionModel::NoUpdate,
        Select = QItemSelectionModel::Select,
        Toggle = QItemSelectionModel::Toggle,
        ClearAndSelect = QItemSelectionModel::ClearAndSelect
    };
    Q_ENUM(NotifySelectionFlags)

    explicit NotifySelectionModel(QAbstractItemModel* model = nullptr);

    /// Applies `command` to the rows from the current one to `index`, if there is a current one.
    Q_INVOKABLE void selectFromCurrent(const QModelIndex& index, QItemSelectionModel::SelectionFlags command);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void unselectAll();

private:
    void applyToAllRows(SelectionFlags command);
};

} // namespace Base
