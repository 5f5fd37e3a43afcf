import QtQuick
import corvane.gui 1.1 as Gui
import corvane.application 1.0 as Application

// The maker's advertisement: its banner picture, or its text as a link when it has none. A click opens the
// advertised page. Advertisements come only while `shown` is true.
Item {
    id: root

    // The main view model's advertisement receiver.
    property Application.AdReceiver receiver: null
    property bool shown: false
    property string text: ""
    property string banner: ""

    objectName: "advertisement"
    visible: shown && (text !== "" || banner !== "")
    implicitWidth: banner !== "" ? bannerImage.width : link.implicitWidth
    implicitHeight: banner !== "" ? bannerImage.height : link.implicitHeight
    Accessible.role: Accessible.Link
    Accessible.name: link.text

    Binding {
        target: root.receiver
        when: !!root.receiver
        property: "advertisementEnabled"
        value: root.shown
    }

    Connections {
        target: root.receiver
        function onAdvertisementReceived(url, text, banner) {
            root.text = text
            root.banner = banner
        }
    }

    Image {
        id: bannerImage
        visible: root.banner !== ""
        source: root.banner !== "" ? "image://bannerProvider/" + root.banner : ""
        width: Math.min(implicitWidth, 728)
        height: implicitWidth > 0 ? implicitHeight * width / implicitWidth : 0
        fillMode: Image.PreserveAspectFit

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.receiver.showAdvertisement()
        }
    }
    Gui.Label {
        id: link
        visible: root.banner === ""
        text: root.text
        textFormat: Text.StyledText
        onLinkActivated: root.receiver.showAdvertisement()
    }
}
