#pragma once

#include <Base/core/SafeSingletonWithArgs.h>
#include <Base/log/Logger.h>
#include <Gui/GuiChannel.h>

#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include <memory>
#include <vector>

namespace Gui {

/// Installs the translations of the resource folder ":/i18n", which is compiled from qml/i18n, and makes their
/// language the default locale. The choice is kept in the setting "locale". GUI thread only.
///
/// A file is named "<module>_<language>.qm". Every English file defines a module, and the files of the module
/// `prefix` define the languages on offer. A language's code is in lower case ("de", "zh_tw"); the empty code
/// stands for the system's language.
class BaseTranslator : public Base::SafeSingletonWithArgs<BaseTranslator>
{
    Q_OBJECT
    /// Appended to a text in a binding, it has the binding evaluated again when the language changes.
    Q_PROPERTY(QString emptyStr READ emptyStr NOTIFY languageChanged)
    Q_PROPERTY(QString currentLanguage READ currentLanguage WRITE setCurrentLanguage NOTIFY languageChanged)

public:
    QString emptyStr() const { return {}; }
    QString currentLanguage() const { return m_currentLanguage; }
    void setCurrentLanguage(const QString& language) { changeLanguage(language, false); }

    /// A language that is not on offer gives English. `force` reloads the language already in use.
    virtual void changeLanguage(QString language, bool force);

signals:
    void languageChanged();

protected:
    /// Applies `locale` or, if that is empty, the stored choice.
    BaseTranslator(const QString& prefix, const QString& locale);

    /// The empty code comes first.
    const QStringList& languageCodes() const { return m_languageCodes; }

private:
    void installTranslators(const QLocale& locale);

    QStringList m_modules;
    QStringList m_languageCodes;
    QString m_currentLanguage;
    std::vector<std::unique_ptr<QTranslator>> m_translators;
    Base::Logger<GuiChannel, BaseTranslator> m_log;
};

} // namespace Gui
