import QtQuick
import corvane.base 1.0 as Base
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0
import corvane.subscriptiondownloader 1.0
import "." as Local

// The preview of one download: the cover, which opens the file once it is there, the caption, progress or the
// error, and the product's buttons.
FocusScope {
    id: root

    enum PreviewState { InfoReceivingState, LoadingState, ErrorState, DoneState }

    property string title
    property MediaItem item: null
    property int previewState: MediaItemPreview.InfoReceivingState
    property int thumbnailWidth: 300
    property string errorTitle
    property string errorDescription
    property bool retryAvailable: false
    default property alias buttons: buttonColumn.data
    readonly property bool done: previewState === MediaItemPreview.DoneState

    signal retryRequested()
    signal closeRequested(int reason)

    width: 660
    height: Math.max(thumbnail.height, info.implicitHeight) + 2 * Style.margin + heading.height + Style.spacingLarge
    focus: true
    // The keyboard, on the close button while there is nothing else, goes to the first of the buttons once they
    // show.
    onDoneChanged: if (done && activeFocus) Qt.callLater(focusFirstButton)

    function focusFirstButton() {
        const first = Gui.Focus.endOfChain(buttonColumn, true)
        if (first && activeFocus)
            first.forceActiveFocus(Qt.OtherFocusReason)
    }

    Vitrel.OpenFailureMessage { target: root.item }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Gui.Theme.palette.baseColor
    }

    Gui.Label {
        id: heading
        anchors { left: parent.left; top: parent.top; margins: Style.margin }
        text: root.title
        font.pixelSize: Gui.Theme.textMetrics.normalPixelSize + 4
        font.weight: Font.Bold
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Local.MediaItemThumbnail {
        id: thumbnail
        objectName: "previewThumbnail"
        anchors { left: parent.left; top: heading.bottom; leftMargin: Style.margin; topMargin: Style.spacingLarge }
        width: root.thumbnailWidth
        height: root.thumbnailWidth * 16 / 9 > 420 ? 420 : root.thumbnailWidth * 16 / 9
        source: root.item ? root.item.thumbnail : ""
        placeholderSource: root.done ? "" : "qrc:/image/video.svg"
        Accessible.role: Accessible.Graphic
        Accessible.name: qsTr("Video cover")

        // First in the order of Tab, as on screen.
        Rectangle {
            anchors.centerIn: parent
            visible: root.done && !!root.item
            width: 56
            height: 56
            radius: 28
            color: "#99000000"

            Gui.IconButton {
                objectName: "previewPlay"
                anchors.fill: parent
                iconWidth: 24
                iconHeight: 24
                iconSourceWidth: 24
                iconSourceHeight: 24
                source: "qrc:/image/play.svg"
                normalColor: "#FFFFFF"
                hoveredColor: "#FFFFFF"
                pressedColor: "#FFFFFF"
                tooltipText: qsTr("Play")
                onClicked: root.item.view()
            }
        }
        MouseArea {
            anchors.fill: parent
            enabled: root.done && !!root.item
            cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: root.item.view()
        }
    }

    Column {
        id: info
        anchors { left: thumbnail.right; right: parent.right; top: thumbnail.top; leftMargin: Style.margin; rightMargin: Style.margin }
        spacing: Style.spacingLarge

        Row {
            visible: root.previewState === MediaItemPreview.InfoReceivingState
                     || root.previewState === MediaItemPreview.LoadingState
            spacing: Style.spacing

            Gui.BusyIndicator {
                width: 20
                height: 20
                sourceSize: Qt.size(20, 20)
                color: Gui.Theme.palette.primaryColor
            }
            Gui.Label {
                objectName: "previewProgress"
                text: root.previewState === MediaItemPreview.InfoReceivingState ? qsTr("Getting the video information...")
                                                                                : qsTr("Downloading...")
                color: Gui.Theme.palette.secondaryTextColor
            }
        }
        Gui.Label {
            objectName: "previewCaption"
            width: parent.width
            visible: root.previewState !== MediaItemPreview.ErrorState && text !== ""
            text: root.item ? root.item.caption : ""
            wrapMode: Text.Wrap
            maximumLineCount: 6
            elide: Text.ElideRight
        }
        Gui.Label {
            width: parent.width
            visible: root.done && !!root.item && root.item.author !== ""
            text: root.item ? "@" + Base.String.isolated(root.item.shownAuthor) : ""
            color: Gui.Theme.palette.secondaryTextColor
            elide: Text.ElideRight
        }
        Column {
            width: parent.width
            visible: root.previewState === MediaItemPreview.ErrorState
            spacing: Style.spacing

            Gui.ColoredImage {
                width: 36
                height: 36
                sourceSize: Qt.size(36, 36)
                source: "qrc:/image/error.svg"
                color: Gui.Theme.palette.errorColor
            }
            Gui.Label {
                objectName: "previewErrorTitle"
                width: parent.width
                text: root.errorTitle
                wrapMode: Text.Wrap
                font.pixelSize: Gui.Theme.textMetrics.normalPixelSize + 2
                font.weight: Font.DemiBold
            }
            Gui.Label {
                objectName: "previewErrorText"
                width: parent.width
                text: root.errorDescription
                wrapMode: Text.Wrap
                color: Gui.Theme.palette.secondaryTextColor
            }
            Vitrel.Button {
                objectName: "previewRetry"
                visible: root.retryAvailable
                primary: true
                focus: root.previewState === MediaItemPreview.ErrorState
                iconSource: "qrc:/image/update.svg"
                text: qsTr("Try Again")
                onClicked: root.retryRequested()
            }
        }
        Column {
            id: buttonColumn
            width: parent.width
            visible: root.done
            spacing: Style.spacing
        }
    }

    // Last in the order of Tab, after the buttons.
    Gui.IconButton {
        objectName: "previewClose"
        anchors { right: parent.right; top: parent.top; margins: Style.spacingLarge }
        padding: 4
        source: "qrc:/image/close.svg"
        tooltipText: qsTr("Close")
        onClicked: root.closeRequested(1)
    }
}
