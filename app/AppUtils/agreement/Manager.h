#pragma once

#include <Base/core/SafeSingletonWithArgs.h>

namespace Agreement {

/// Has the user accept each version of the end-user agreement once. GUI thread only.
class Manager : public Base::SafeSingletonWithArgs<Manager>
{
    Q_OBJECT

public:
    /// The text is the file `type` beside the program, with the extension ".txt" or with none.
    Manager(const QString& name, const QString& type, unsigned version);

    bool isAccepted() const;

    /// Shows the agreement, unless it has been accepted or there is no such file, and waits for the answer.
    /// False if the user rejects it.
    bool check();

signals:
    void acceptedChanged();

private:
    QString findFile() const;

    const QString m_type;
    const QString m_settingsKey;
};

} // namespace Agreement
