#pragma once

#include <Feedback/news/NewsContentAbstractItem.h>

namespace Feedback {

/// A button with a link on a news slide.
struct NewsContentButtonItem : public NewsContentAbstractItem
{
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QString url MEMBER url CONSTANT)

public:
    NewsContentButtonItem(const QString& text, const QString& url, const QUuid& id);

    Type type() const override { return Button; }
    /// Opens the link with the application's parameters, and reports it.
    Q_INVOKABLE void trigger() const;

    QString text;
    QString url;
};

} // namespace Feedback
