#pragma once

#include <QObject>

namespace Base {

class NotifyListModel;

/// Passes the change signals of one item of a `NotifyListModel` on to the model, naming the item. The model
/// cannot ask Qt for the sender of a signal, because Qt finds it by a search of all the model's connections:
/// a change of each of many items would then cost time in the square of their number. Internal to the model, which
/// owns it without being its parent: a child leaves its parent by a search of all the parent's children, and so the
/// watches of a long list, as children, took time in the square of its length to go.
class ItemWatch : public QObject
{
    Q_OBJECT

public:
    ItemWatch(QObject* item, NotifyListModel* model);

    QObject* item() const { return m_item; }

public slots:
    void report();

private:
    QObject* m_item;
    NotifyListModel* m_model;
};

} // namespace Base
