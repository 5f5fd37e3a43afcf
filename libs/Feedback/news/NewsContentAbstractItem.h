#pragma once

#include <QObject>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

namespace Feedback {

/// A content item of a news slide, for QML; the kind tells which properties it has.
struct NewsContentAbstractItem : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cant'create NewsContentAbstractItem!")
    Q_PROPERTY(Type type READ type CONSTANT)

public:
    enum Type
    {
        Button,
    };
    Q_ENUM(Type)

    /// `id` is the news item's.
    explicit NewsContentAbstractItem(const QUuid& id) : id(id) {}

    virtual Type type() const = 0;

    const QUuid id;
};

} // namespace Feedback
