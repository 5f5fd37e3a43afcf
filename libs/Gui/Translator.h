#pragma once

#include <Base/qml/QmlModule.h>
#include <Gui/BaseTranslator.h>
#include <Gui/model/ListModelWithIndex.h>

namespace Gui {

/// The process's translator, "Translator" in QML, with the list of languages for the user to choose from.
class Translator : public BaseTranslator
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QObject* languageList READ languageList CONSTANT)

public:
    /// Needs the application object, and goes with it.
    static void createInstance(const QString& prefix, const QString& locale);
    /// Null before `createInstance` and after the object's destruction.
    static Translator* instance();
    /// The one object, as the singleton of every engine.
    static Translator* create(QQmlEngine*, QJSEngine*);

    /// The language's name in its own script; empty for an unknown code.
    static QString languages(const QString& code);

    /// "System", then the names of the languages on offer. Setting its index changes the language.
    ListModelWithIndex* languageList() { return &m_languageList; }

protected:
    Translator(const QString& prefix, const QString& locale);

protected slots:
    /// Moves the list's index to the current language.
    void onLanguageChanged();

private:
    QVariantList languageNames() const;
    void applyChosenLanguage();

    ListModelWithIndex m_languageList;
};

} // namespace Gui
