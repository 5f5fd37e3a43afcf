#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace Gui {

/// Styles plain text by swapping its Latin letters for Unicode's bold, italic, script and sans-serif ones. Setting
/// an attribute rewrites the text; setting the text reads the attributes from it, and one on which its letters
/// disagree takes its default. GUI thread only.
class UnicodeFontConverter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FontFamily fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontFamilyChanged)
    Q_PROPERTY(Style style READ style WRITE setStyle NOTIFY styleChanged)
    Q_PROPERTY(Weight weight READ weight WRITE setWeight NOTIFY weightChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool isSupported READ isSupported NOTIFY isSupportedChanged)

public:
    enum FontFamily : int
    {
        Serif,
        SansSerif
    };
    Q_ENUM(FontFamily)

    enum Style : int
    {
        NormalStyle,
        CursiveStyle, ///< Has no sans-serif form.
        ItalicStyle
    };
    Q_ENUM(Style)

    enum Weight : int
    {
        NormalWeight,
        BoldWeight
    };
    Q_ENUM(Weight)

    struct Font
    {
        FontFamily family = Serif;
        Style style = NormalStyle;
        Weight weight = NormalWeight;

        bool operator==(const Font&) const = default;
    };

    FontFamily fontFamily() const { return m_font.family; }
    Style style() const { return m_font.style; }
    Weight weight() const { return m_font.weight; }
    QString text() const { return m_text; }
    /// Whether the text has a letter that can be styled.
    bool isSupported() const { return m_isSupported; }

    void setFontFamily(FontFamily family);
    void setStyle(Style style);
    void setWeight(Weight weight);
    void setText(const QString& text);

signals:
    void fontFamilyChanged();
    void styleChanged();
    void weightChanged();
    void textChanged();
    /// A new attribute has been applied to a text, whether or not that changed it.
    void textFontChanged();
    void isSupportedChanged();

private:
    /// Gives every letter one attribute and leaves it the other two.
    template <typename Attribute>
    void changeText(Attribute Font::*attribute, Attribute value);

    Font m_font;
    QString m_text;
    bool m_isSupported = false;
};

} // namespace Gui
