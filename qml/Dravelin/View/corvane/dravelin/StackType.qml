import QtQuick
import corvane.gui 1.1 as Gui
import corvane.application 1.0 as Application

// The icon of a source's kind: the profile picture of a user, a hashtag or a note, or a grey disc.
Item {
    id: root

    enum Type { Unknown, User, Hashtag, Music }

    // A stack type of the view models, which are ordered otherwise; it gives `type`, key by key.
    property int stackType: -1
    property int type: {
        switch (stackType) {
        case Application.StackType.User: return StackType.User
        case Application.StackType.Hashtag: return StackType.Hashtag
        case Application.StackType.Music: return StackType.Music
        default: return StackType.Unknown
        }
    }
    property string avatar

    signal clicked()

    implicitWidth: 20
    implicitHeight: 20
    Accessible.role: Accessible.Graphic
    Accessible.name: type === StackType.User ? qsTr("User") : type === StackType.Hashtag ? qsTr("Hashtag")
                   : type === StackType.Music ? qsTr("Music") : ""

    Gui.RoundImage {
        id: picture
        anchors.fill: parent
        visible: root.type === StackType.User
        asynchronous: true
        source: root.avatar !== "" ? root.avatar : "qrc:/image/user.svg"
        sourceSize: Qt.size(width * 2, height * 2)
        errorPlaceholderSource: "qrc:/image/user.svg"
    }
    Rectangle {
        anchors.fill: parent
        visible: root.type === StackType.Hashtag || root.type === StackType.Music
        radius: width / 2
        // A colour of Vitrel's palette, which Gui.Theme holds by the base type.
        color: Gui.Theme.palette.cardColor // qmllint disable type

        Gui.ColoredImage {
            anchors { fill: parent; margins: parent.width * 0.2 }
            asynchronous: true
            sourceSize: Qt.size(width * 2, height * 2)
            source: root.type === StackType.Hashtag ? "qrc:/image/hashtag.svg"
                  : root.type === StackType.Music ? "qrc:/image/music.svg" : ""
            color: Gui.Theme.palette.textColor
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: root.type !== StackType.User && root.type !== StackType.Hashtag && root.type !== StackType.Music
        radius: width / 2
        color: Gui.Theme.palette.grayFixedBaseColor
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.enabled
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.clicked()
    }

}
