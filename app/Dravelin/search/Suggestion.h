#pragma once

#include <Dravelin/stacks/StackType.h>
#include <corvane/downloader/SearchResult.h>

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Dravelin::ViewModel {

/// One hit of a search, as the suggestion pop-up shows it. An empty one names an account with no name.
class Suggestion
{
    Q_GADGET
    QML_VALUE_TYPE(suggestion)
    Q_PROPERTY(int type READ type CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString avatar READ avatar CONSTANT)
    Q_PROPERTY(int mediaCount READ mediaCount CONSTANT)

public:
    Suggestion() = default;
    explicit Suggestion(corvane::dravelin::SearchResult result) : m_result(std::move(result)) {}

    /// A `StackTypeEnum::Type`.
    int type() const { return stackType(); }
    StackTypeEnum::Type stackType() const;
    /// As the views show it: one line, `Base::Transform::lineText`. `result` keeps the service's own.
    QString title() const;
    QString avatar() const { return QString::fromStdString(m_result.avatar); }
    /// Clamped to the range of `int`.
    int mediaCount() const;
    /// The source's id at the service, for subscribing.
    const std::string& id() const { return m_result.id; }
    const corvane::dravelin::SearchResult& result() const { return m_result; }

    bool operator==(const Suggestion&) const = default;

private:
    corvane::dravelin::SearchResult m_result;
};

} // namespace Dravelin::ViewModel

Q_DECLARE_METATYPE(Dravelin::ViewModel::Suggestion)
