import QtQuick
// A text of the window's own in rich text, whose pictures the window fetches.
Text {
    textFormat: Text.RichText
}
