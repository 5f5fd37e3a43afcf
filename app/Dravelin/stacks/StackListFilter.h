#pragma once

#include <QtQml/qqmlregistration.h>
#include <SubscriptionDownloader/stacks/MediaStackListFilter.h>

namespace Dravelin::ViewModel {

class MediaStack;

/// Shows the stacks of one type, or of all, whose titles match the typed pattern. A pattern of one character matches
/// only at the start, and one that is no regular expression matches everything. GUI thread only.
class StackListFilter : public SubscriptionDownloader::ViewModel::MediaStackListFilter
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cant'create StackListFilter!")
    Q_PROPERTY(FilterMode filterMode READ filterMode WRITE setFilterMode NOTIFY filterModeChanged)

public:
    enum FilterMode : int
    {
        All = 0,
        Users = 1,
        Hashtags = 2,
        Music = 3,
    };
    Q_ENUM(FilterMode)

    StackListFilter();

    FilterMode filterMode() const { return m_filterMode; }
    void setFilterMode(FilterMode mode);

signals:
    void filterModeChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    QString sortModeSettingsKey() const override;
    QString sortOrderSettingsKey() const override;

private:
    bool titleMatchesPattern(const MediaStack& stack) const;
    bool typeMatchesMode(const MediaStack& stack) const;

    FilterMode m_filterMode = All;
};

} // namespace Dravelin::ViewModel
