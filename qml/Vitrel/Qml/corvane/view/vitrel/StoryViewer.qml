// Its parts are made only by Repeaters: Qt 6.4's Loader would refuse a bound component.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import corvane.gui 1.1 as Gui
import corvane.gui.vitrel 1.0 as Vitrel
import corvane.gui.vitrel.singletones 1.0
import corvane.feedback 1.0 as Feedback

// Shows a news fragment slide after slide, marking each watched and moving on after its duration.
Popup {
    id: root

    property Feedback.NewsFragment fragment: null
    // What a screen reader names the viewer by as it opens.
    readonly property string title: fragment ? fragment.title : qsTr("News")
    property int current: 0
    readonly property list<Feedback.NewsSlideItem> slides: fragment ? fragment.slides : []
    readonly property Feedback.NewsSlideItem slide: current >= 0 && current < slides.length ? slides[current] : null

    function show(newsFragment: Feedback.NewsFragment) {
        fragment = newsFragment
        const next = newsFragment.watched ? 0 : newsFragment.lastWatchedSlide + 1
        current = next < newsFragment.slideCount ? next : 0
        newsFragment.sendNewsShowEvent()
        open()
    }

    objectName: "storyViewer"
    parent: Overlay.overlay
    anchors.centerIn: parent
    // A slide's own size, made smaller to fit a smaller window whole, its bars at the top included.
    width: Math.min(360, parent.width - 2 * Style.margin)
    height: Math.min(560, parent.height - 2 * Style.margin)
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onSlideChanged: if (slide && opened) slide.watched = true
    onOpened: if (slide) slide.watched = true
    onClosed: {
        fragment = null
        if (Feedback.NewsCenter)
            Feedback.NewsCenter.updateNewsFilter()
    }

    // Dark under the picture, so that the slide's white text is read where the picture fails or has not come yet.
    background: Rectangle {
        radius: Style.radius
        color: Gui.Theme.palette.fadeLightColor
        border.color: Gui.Theme.palette.borderColor
    }

    // Made at once, since its parts are named; no user of the control replaces it.
    contentItem: FocusScope { // qmllint disable deferred-property-id
        id: story
        objectName: "storyViewerContent"
        // The arrows page through the slides as soon as the story opens.
        focus: true
        Accessible.name: root.title
        Keys.onLeftPressed: root.current = Math.max(0, root.current - 1)
        Keys.onRightPressed: advance.advance()

        // Tab comes round inside the story and the notices in front of it, as in every dialog.
        Gui.TabKeys {
            enabled: root.opened && Gui.Focus.tabsWithin(story, story.Window.activeFocusItem)
            onTabbed: forward => Gui.Focus.moveWithin(story, forward)
        }

        Timer {
            id: advance

            function advance() {
                if (root.current + 1 < root.slides.length)
                    root.current += 1
                else
                    root.close()
            }

            running: root.opened && !!root.slide && root.slide.durationMs > 0
            interval: root.slide ? root.slide.durationMs : 0
            onTriggered: advance.advance()
        }
        // The news feed names the picture: it comes through the one reader of pictures, with its bounds and its rule of
        // addresses, as every other one does.
        Gui.PaintedImage {
            objectName: "storyBackground"
            anchors.fill: parent
            source: root.slide ? root.slide.background : ""
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
        // A tap on the left third goes back, anywhere else on to the next slide.
        MouseArea {
            anchors.fill: parent
            onClicked: mouse => mouse.x < width / 3 ? root.current = Math.max(0, root.current - 1) : advance.advance()
        }
        Row {
            id: progress
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Style.spacing }
            spacing: Style.spacingSmall

            Repeater {
                model: root.slides.length

                Rectangle {
                    required property int index
                    width: (progress.width - progress.spacing * (root.slides.length - 1)) / root.slides.length
                    height: 3
                    radius: 1
                    color: index <= root.current ? Gui.Theme.palette.primaryColor : Gui.Theme.palette.delimiterColor
                }
            }
        }
        Gui.Label {
            objectName: "storySlideText"
            anchors { left: parent.left; right: parent.right; top: progress.bottom; margins: Style.spacingLarge }
            text: root.slide ? root.slide.text : ""
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 12
            textFormat: Text.PlainText
            // Over a picture of any colour.
            color: "#FFFFFF"
            style: Text.Raised
            styleColor: "#80000000"
        }
        Column {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: Style.spacingLarge }
            spacing: Style.spacing

            Repeater {
                model: root.slide ? root.slide.items : []

                Vitrel.Button {
                    required property var modelData
                    required property int index
                    objectName: "storyButton" + index
                    width: parent.width
                    visible: modelData.type === Feedback.NewsContentAbstractItem.Button
                    primary: true
                    text: modelData.text
                    enabled: modelData.url !== ""
                    Accessible.name: text
                    onClicked: modelData.trigger()
                }
            }
        }
        Vitrel.IconButton {
            objectName: "storyClose"
            anchors { right: parent.right; top: progress.bottom; margins: Style.spacing }
            source: "qrc:/image/close.svg"
            tooltipText: qsTr("Close")
            onClicked: root.close()
        }
    }
}
